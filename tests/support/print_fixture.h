// Formatting in tests: the program's state reset, written bytes caught in memory, and a
// file copy run the way the print job runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/output_staging.h"
#include "format/print_host.h"

namespace kd::test {

// Catches everything written; can be told to fail or to take only part of a write.
class MemorySink : public OutputSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override;

    std::string bytes;
    int writes = 0;
    int failuresLeft = 0;        // writes still to fail
    size_t shortWriteLimit = 0;  // when non-zero, at most this many bytes a write
};

// A host that records the page numbers shown and the progress, and answers the sheet
// prompts from a script.
class ScriptedHost : public PrintHost {
public:
    bool checkForEsc() override;
    void showPageNumber(uint32_t pageNumber) override { pagesShown.push_back(pageNumber); }
    bool promptNextSheet() override;
    void advanceProgress(size_t inputBytes) override;

    std::vector<uint32_t> pagesShown;
    // For each advance of the progress by some bytes: the Esc checks made before it.
    std::vector<int> checksAtProgress;
    int escChecks = 0;
    int escAtCheck = -1;  // the check (1-based) that finds Esc and stops the file
    int prompts = 0;
    int escAtPrompt = -1;  // the prompt (1-based) answered with Esc
};

// How the print job prepares and ends one file copy around the formatter.
struct CopyOptions {
    size_t chunkSize = 2560;
    bool header = false;  // stage a header with fixed name, date and time
    bool jobEnd = false;  // the job's end-of-file bytes (CR and the final form feed)
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Formats text as one file copy and returns what was written.
    std::string formatCopy(const std::string& text, const CopyOptions& options = {});
    // The bytes of the run so far.
    const std::string& written() const { return sink.bytes; }

    MemorySink sink;
    ScriptedHost host;
};

// Bytes from a list of values, for cases that hold bytes above 127.
std::string bytesOf(std::initializer_list<int> values);
// UTF-8 text (box characters and all) as code page 437 bytes.
std::string cp437(const std::string& utf8);
// Shows control and high bytes as <n>, for readable failure messages.
std::string visible(const std::string& bytes);

}  // namespace kd::test
