// UTF-8 text through the formatter: each character one column, so margins, wrapping,
// tabs, line numbers and the box translation treat it as the same text in code page 437.
#include <cstdlib>
#include <filesystem>

#include "core/settings.h"
#include "support/print_fixture.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

class Utf8Print : public PrintTest {
protected:
    // Formats text as the first copy of a fresh run.
    std::string freshCopy(const std::string& text, bool optionsOn, const CopyOptions& options = {}) {
        TearDown();
        SetUp();
        sink.bytes.clear();
        if (optionsOn) everythingOn();
        return formatCopy(text, options);
    }
    void everythingOn() {
        settings.lineNumbers = 1;
        settings.leftMargin = 4;
        settings.rightMargin = 40;
        settings.boxGraphics = 1;
        settings.filterOn = 1;
    }
};

TEST_F(Utf8Print, UnicodeTextPrintsAsItsCodePageTwin) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"accents wrap by characters",
         "Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln, sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
         "e aus M\xC3\xBCnchen und W\xC3\xBCrzburg\n",
         "Gr\x81\xE1"
         "e aus K\x94ln, sch\x94ne Gr\x81\xE1"
         "e aus M\x81nchen und W\x81rzburg\n"},
        {"box drawing goes through the box translation",
         "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82 "
         "\xE2\x94\x82\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n",
         "\xDA\xC4\xBF\n\xB3 \xB3\n\xC8\xCD\xBC\n"},
        {"tabs count characters", "\xC3\xA9\tx\n\xC3\xA9\xC3\xA9\ty\n", "\x82\tx\n\x82\x82\ty\n"},
        {"a byte-order mark takes no column", "\xEF\xBB\xBFstart\n", "start\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(freshCopy(c.utf8, true), freshCopy(c.cp437, true)) << c.name;
}

// Invalid bytes in the first 64 KB make a file code page 437; past them, or after a
// byte-order mark, the file is UTF-8 and a bad sequence is one character.
TEST_F(Utf8Print, AMalformedSequenceIsOneQuestionMarkAndKeepsTheLineEnd) {
    EXPECT_EQ(formatCopy("\xEF\xBB\xBF"
                         "caf\xC3\xA9 ab\xE2\x94\ncd\n"),
              "caf\x82 ab?\r\ncd\r\n");
    EXPECT_EQ(freshCopy("caf\xC3\xA9 ab\xE2\x94\ncd\n", false), "caf\xC3\xA9 ab\xE2\x94\r\ncd\r\n");
}

TEST_F(Utf8Print, ChunkBoundariesInsideCharactersChangeNothing) {
    const std::string text =
        "\xE2\x94\x8C\xE2\x94\x80 caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80\n";
    const std::string whole = freshCopy(text, true);
    for (size_t chunk = 1; chunk <= 9; ++chunk) {
        CopyOptions options;
        options.chunkSize = chunk;
        EXPECT_EQ(freshCopy(text, true, options), whole) << "chunks of " << chunk;
    }
}

TEST_F(Utf8Print, KordtextCp437KeepsTheBytes) {
    setenv("KORDTEXT", "cp437", 1);
    const std::string bytes = formatCopy("caf\xC3\xA9\n");
    unsetenv("KORDTEXT");
    EXPECT_EQ(bytes, "caf\xC3\xA9\r\n");
}

TEST_F(Utf8Print, CorpusUtf8FilesStayWithinTheMarginsInCharacters) {
    const fs::path root = KORDANE_CORPUS_DIR;
    const char* files[] = {"utf8/fortunes-de-infodrom", "utf8/UTF-8-demo.txt",
                           "gutenberg/pg22367-die-verwandlung.txt", "crlf/libidn2-ChangeLog"};
    if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
    for (const char* name : files) {
        const std::string out = freshCopy(readFile(root / name), true);
        size_t lineStart = 0, longest = 0, lines = 0;
        for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", lineStart)) {
            std::string line = out.substr(lineStart, at - lineStart);
            if (!line.empty() && line[0] == '\f') line.erase(0, 1);
            longest = std::max(longest, line.size());
            lineStart = at + 2;
            ++lines;
        }
        EXPECT_GT(lines, 100u) << name;
        // The right margin counts from column 1; the line number and the left margin lie inside it.
        EXPECT_LE(longest, 40u) << name;
        EXPECT_EQ(out.find('\xC3'), std::string::npos) << name << " still holds UTF-8 lead bytes";
    }
}

}  // namespace
}  // namespace kd::test
