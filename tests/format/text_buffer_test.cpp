// The text buffer under the largest outputs one chunk can make, and the Esc check.
#include "core/settings.h"
#include "format/line_formatter.h"
#include "format/print_job_state.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

// Counts written bytes and keeps only a sample, for outputs too large to hold.
class CountingSink : public OutputSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override {
        if (total < 4096) head.append(reinterpret_cast<const char*>(bytes), std::min<size_t>(count, 4096));
        for (size_t i = 0; i < count; ++i) lineFeeds += bytes[i] == '\n';
        total += count;
        written = count;
        return true;
    }
    size_t total = 0;
    size_t lineFeeds = 0;
    std::string head;
};

class TextBuffer : public PrintTest {};

TEST_F(TextBuffer, ChunkOf2560TabsWithLineNumbers) {
    settings.printMode = 1;
    settings.lineNumbers = 1;
    settings.rightMargin = 0;
    const std::string out = formatCopy(std::string(CHUNK_SIZE, '\t'));
    // The first tab stands at q = 0 and makes 9 blanks, every later one 8.
    EXPECT_EQ(out, "\r\n    1 " + std::string(9 + (CHUNK_SIZE - 1) * 8, ' '));
}

TEST_F(TextBuffer, ChunkOf2560TabsWrapsAtTheMarginWithLineNumbers) {
    settings.printMode = 1;
    settings.lineNumbers = 1;
    const std::string out = formatCopy(std::string(CHUNK_SIZE, '\t'));
    // R is 74: each line takes the blanks up to position 74, the tab there ends the line.
    ASSERT_EQ(out.substr(0, 8), "\r\n    1 ");
    size_t lines = 0;
    for (size_t from = 2, at; (at = out.find("\r\n", from)) != std::string::npos; from = at + 2, ++lines)
        ASSERT_LE(at - from, 6u + 75u) << "line " << lines;
    EXPECT_GT(lines, 200u);
}

TEST_F(TextBuffer, HugeLeftMarginIsWrittenInParts) {
    CountingSink counting;
    setOutputSink(&counting);
    settings.printMode = 0;
    settings.printLines = 0;
    settings.lineNumbers = 1;
    settings.leftMargin = 1000;
    settings.rightMargin = 0;
    formatCopy(std::string(CHUNK_SIZE, '\n'));
    // One line end to begin the file, one for every line feed: each CR LF, 1000 blanks and
    // a number.
    EXPECT_EQ(counting.total, (CHUNK_SIZE + 1) * (2 + 1000 + 6));
    EXPECT_EQ(counting.lineFeeds, CHUNK_SIZE + 1);
    EXPECT_EQ(counting.head.substr(0, 2 + 1000 + 6), "\r\n" + std::string(1000, ' ') + "    1 ");
}

TEST_F(TextBuffer, WidestMarginsStillWrapAndFinish) {
    CountingSink counting;
    setOutputSink(&counting);
    settings.printMode = 1;
    settings.leftMargin = 60000;
    settings.rightMargin = 65000;
    std::string text;
    for (int i = 0; i < 40; ++i) text += std::string(3000, 'w') + " " + std::string(3000, 'v') + "\n";
    formatCopy(text);
    EXPECT_GT(counting.total, 40u * 60000u);
    EXPECT_GE(counting.lineFeeds, 80u);
}

TEST_F(TextBuffer, LeftMarginPastTheRightOnePrintsOneCharacterALine) {
    settings.printMode = 1;
    settings.leftMargin = 30;
    settings.rightMargin = 25;
    const std::string out = formatCopy("abc\n");
    const std::string margin = "\r\n" + std::string(30, ' ');
    EXPECT_EQ(visible(out), visible(margin + "a" + margin + "b" + margin + "c" + margin));
}

class EscCheck : public PrintTest {};

TEST_F(EscCheck, KeyWaitingAtTheStartStopsAfterTheFirstByte) {
    settings.printMode = 1;
    host.escAtCheck = 1;
    formatCopy("abcdef\n");
    EXPECT_EQ(written(), "a");
    EXPECT_EQ(printJobState().printStop, STOP_THIS_FILE);
}

TEST_F(EscCheck, KeyFoundMeansTheNextByteIsCheckedToo) {
    settings.printMode = 1;
    // The first check finds a key that is not Esc (returned true); the second, at the
    // very next byte, finds Esc.
    class KeyThenEsc : public ScriptedHost {
    public:
        bool checkForEsc() override {
            ++escChecks;
            if (escChecks == 1) return true;
            if (escChecks == 2) printJobState().printStop = STOP_THIS_FILE;
            return escChecks == 2;
        }
    } keys;
    setPrintHost(&keys);
    formatCopy("abcdef\n");
    EXPECT_EQ(written(), "ab");
}

TEST_F(EscCheck, ChecksAreFewButRegular) {
    settings.printMode = 1;
    settings.rightMargin = 0;
    formatCopy(std::string(CHUNK_SIZE, 'x'));
    // One at the chunk's first byte, then one every 512 processed bytes.
    EXPECT_EQ(host.escChecks, 1 + int(CHUNK_SIZE - 1) / 512);
}

}  // namespace
}  // namespace kd::test
