#include "print_fixture.h"

#include <algorithm>

#include "core/settings.h"
#include "platform/cp437.h"
#include "print/line_formatter.h"
#include "print/page_header.h"
#include "print/print_job_state.h"

namespace kd::test {

// Failures are used up first and take nothing. After that a short write still returns true: with a
// limit of 4, 10 bytes give taken = 4.
bool MemorySink::write(const uint8_t* data, size_t count, size_t& taken) {
    ++writes;
    if (failuresLeft > 0) {
        --failuresLeft;
        taken = 0;
        return false;
    }
    taken = shortWriteLimit != 0 ? std::min(count, shortWriteLimit) : count;
    bytes.append(reinterpret_cast<const char*>(data), taken);
    return true;
}

// Checks count from 1, so an escAtCheck of 1 stops at the first.
bool ScriptedHost::checkForEsc() {
    ++escChecks;
    if (escChecks == escAtCheck) {
        printJobState().printStop = STOP_THIS_FILE;
        return true;
    }
    return false;
}

bool ScriptedHost::promptNextSheet() {
    ++prompts;
    PrintJob& job = printJobState();
    // The first sheet leaves the counter as it is; each later prompt adds one.
    if (!job.firstSheet) ++job.sheetCounter;
    job.firstSheet = false;
    return prompts == escAtPrompt;
}

void PrintTest::SetUp() {
    resetSettings();
    resetPrintState();
    setOutputSink(&sink);
    setPrintHost(&host);
}

void PrintTest::TearDown() { resetPrintState(); }

std::string PrintTest::formatCopy(const std::string& text, const CopyOptions& options) {
    PrintJob& job = printJobState();
    if (job.firstPage == 1) job.skippingPages = false;
    prepareFileCopy(options.header);
    if (options.header) {
        putPageHeader("test.txt", HeaderStamp{2026, 12, 20, 12, 0}, HeaderStamp{1994, 3, 5, 9, 7});
    }
    flushCodeBuffer();
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    // chunkSize must not be 0, or the loop would never advance.
    for (size_t at = 0; at < text.size(); at += options.chunkSize) {
        formatChunk(data + at, std::min(options.chunkSize, text.size() - at));
        if (printerOutput().writeFailed || job.pastLastPage || job.printStop != STOP_NONE) break;
    }
    finishFileText();
    if (options.jobEnd) {
        putOutputByte(13);
        flushCodeBuffer();
        const FormatterState& f = job.formatter;
        // No form feed follows a page that has just ended or holds no lines, which would eject a
        // blank sheet.
        if (f.lastChar != 12 && !f.pageJustEnded && job.printStop != STOP_SHEET && f.pageLineCount != 0) {
            sendFormFeed(FormFeed::code);
            flushCodeBuffer();
        }
    }
    // The sink is not emptied here, so a second call also returns the first copy's bytes.
    return sink.bytes;
}

std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += char(uint8_t(value));
    return bytes;
}

std::string cp437(const std::string& utf8) {
    std::string bytes;
    EXPECT_TRUE(utf8ToCp437(utf8, bytes)) << utf8;
    return bytes;
}

std::string visible(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) {
        const uint8_t byte = uint8_t(c);
        if (byte == 13)
            shown += "\\r";
        else if (byte == 10)
            shown += "\\n\n";
        else if (byte < 32 || byte >= 127)
            shown += "<" + std::to_string(byte) + ">";
        else
            shown += c;
    }
    return shown;
}

}  // namespace kd::test
