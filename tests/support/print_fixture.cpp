#include "support/print_fixture.h"

#include <algorithm>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "format/printed_copy.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace kd::test {

bool MemorySink::write(const uint8_t* data, size_t count, size_t& taken) {
    ++writes;
    if (failuresLeft > 0) {
        --failuresLeft;
        taken = 0;
        return false;
    }
    // A short write still succeeds: with a limit of 4 and 10 bytes offered, taken is 4 and the
    // caller has to offer the other 6 again.
    taken = shortWriteLimit != 0 ? std::min(count, shortWriteLimit) : count;
    bytes.append(reinterpret_cast<const char*>(data), taken);
    return true;
}

bool ScriptedHost::checkForEsc() {
    ++escChecks;
    // Matches a single check, counted from 1, so the default of -1 leaves Esc unpressed.
    if (escChecks == escAtCheck) {
        printJobState().printStop = STOP_THIS_FILE;
        return true;
    }
    return false;
}

void ScriptedHost::advanceProgress(size_t inputBytes) {
    if (inputBytes != 0) checksAtProgress.push_back(escChecks);
}

bool ScriptedHost::promptNextSheet() {
    ++prompts;
    PrintJob& job = printJobState();
    // The first sheet only clears the flag. Three prompts from a fresh job therefore raise the
    // counter by 2.
    if (!job.firstSheet) ++job.sheetCounter;
    job.firstSheet = false;
    return prompts == escAtPrompt;
}

void PrintTest::SetUp() {
    resetSettings();
    resetPrintState();
    dos::resetDosState();
    setOutputSink(&sink);
    setPrintHost(&host);
}

void PrintTest::TearDown() { resetPrintState(); }

std::string PrintTest::formatCopy(const std::string& text, const CopyOptions& options) {
    FileCopyOptions copy;
    copy.chunkSize = options.chunkSize;
    copy.end = options.jobEnd ? FileCopyEnd::printerEnd : FileCopyEnd::textOnly;
    if (options.header)
        copy.header =
            FileCopyHeader{"test.txt", HeaderStamp{2026, 12, 20, 12, 0}, HeaderStamp{1994, 3, 5, 9, 7}};
    MemorySource source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Into the sink and the host the test has installed (the fixture's own unless it chose).
    printFileCopy(source, copy, outputSink(), printHost());
    // The sink gathers across calls, so a second copy in the same test returns the bytes of both.
    // Output sent to a sink the test installed itself is not in here.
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
