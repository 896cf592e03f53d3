// One fuzz input for the line formatter: the first bytes choose the settings, the rest is
// the text. The text is formatted twice, whole and in small chunks, and the outputs must
// agree and hold their invariants. Shared by the libFuzzer target and its corpus replay.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings.h"
#include "format/output_staging.h"
#include "format/page_header.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "format/printed_copy.h"

namespace kd::fuzz {

constexpr size_t SETTINGS_PREFIX = 24;

// Checks the written bytes as they come without keeping them: line ends in pairs, no page
// marker, and a running hash to compare two runs.
class CheckingSink : public OutputSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override {
        for (size_t i = 0; i < count; ++i) {
            const uint8_t byte = bytes[i];
            if (pendingReturn && byte != '\n' && problem.empty()) problem = "CR not followed by LF";
            if (byte == '\n' && !pendingReturn && problem.empty()) problem = "LF without CR";
            if (byte == PAGE_MARKER && problem.empty()) problem = "page marker written";
            pendingReturn = byte == '\r';
            hash = (hash ^ byte) * 0x100000001b3ull;
        }
        total += count;
        written = count;
        return true;
    }
    bool pendingReturn = false;
    uint64_t hash = 0xcbf29ce484222325ull;
    size_t total = 0;
    std::string problem;
};

// Answers the sheet prompts by a pattern, never Esc, so both runs see the same.
class FuzzHost : public PrintHost {
public:
    bool checkForEsc() override { return false; }
    void showPageNumber(uint32_t) override {}
    bool promptNextSheet() override { return false; }
};

inline uint8_t printable(uint8_t byte) { return uint8_t(33 + byte % 94); }

inline void applySettings(const uint8_t* d) {
    resetSettings();
    settings.printMode = d[0] % 5;  // 4 stands for a damaged value
    settings.filterOn = d[1] & 1;
    settings.boxGraphics = (d[1] >> 1) & 1;
    settings.lineNumbers = (d[1] >> 2) & 1;
    settings.compressOn = (d[1] >> 3) & 1;
    settings.smartMode = (d[1] >> 4) & 1;
    settings.linefeedStrip = (d[1] >> 5) & 1;
    settings.trimLeadingSpaces = (d[1] >> 6) & 1;
    settings.deleteLeftMargin = (d[1] >> 7) & 1;
    settings.leftMargin = uint16_t(d[2] % 200);
    settings.rightMargin = uint16_t(d[3] | (d[4] << 8));
    settings.compressLeftMargin = uint16_t(d[5] % 200);
    settings.compressRightMargin = uint16_t(d[6] | (d[7] << 8));
    settings.pageLength = d[8];
    settings.printLines = d[9];
    settings.headerOff = d[10] & 1;
    settings.singleSheet = (d[10] >> 1) & 1;
    for (int i = 0; i < USER_BOX_CHARS; ++i) settings.userBoxChars[i] = char(printable(d[11 + i % 4] + i));
    PrinterCode& feed = settings.printerCode(PrinterCodeSlot::formFeedCode);
    feed.bytes[0] = (d[15] & 1) ? 12 : 27;
    feed.bytes[1] = (d[15] & 1) ? PRINTER_CODE_END : printable(d[16]);
    feed.bytes[2] = PRINTER_CODE_END;
}

inline void applyJob(const uint8_t* d) {
    PrintJob& job = printJobState();
    job.formatter.hasLeftMargin = d[17] & 1;
    job.formatter.leftMarginWidth = d[18] % 40;
    if (d[19] & 1) {
        job.pageRangeSet = true;
        job.firstPage = uint16_t(1 + d[20] % 6);
        job.lastPage = uint16_t(job.firstPage + d[21] % 4);
        job.skippingPages = job.firstPage > 1;
    }
}

// Formats the source's bytes as one file copy in chunks of chunkSize into sink.
inline void formatSourceOnce(const uint8_t* d, ByteSource& source, size_t chunkSize, OutputSink& sink,
                             FuzzHost& host) {
    resetPrintState();
    applySettings(d);
    applyJob(d);
    FileCopyOptions copy;
    copy.chunkSize = chunkSize;
    copy.end = FileCopyEnd::textOnly;
    if (settings.headerOff == 0)
        copy.header = FileCopyHeader{"fuzz.txt", HeaderStamp{2026, 1, 2, 3, 4},
                                     HeaderStamp{1999, uint8_t(d[22] % 16), 9, uint8_t(d[23] % 32), 5}};
    printFileCopy(source, copy, sink, host);
    resetPrintState();
}

// Formats text as one file copy in chunks of chunkSize into sink.
inline void formatOnce(const uint8_t* d, const uint8_t* text, size_t size, size_t chunkSize,
                       CheckingSink& sink, FuzzHost& host) {
    MemorySource source(text, size);
    formatSourceOnce(d, source, chunkSize, sink, host);
}

// Runs one input; returns what went wrong, or "" when nothing did.
inline std::string runFormatFuzzInput(const uint8_t* data, size_t size) {
    uint8_t prefix[SETTINGS_PREFIX] = {};
    const size_t taken = std::min(size, SETTINGS_PREFIX);
    std::copy(data, data + taken, prefix);
    const uint8_t* text = data + taken;
    const size_t textSize = size - taken;
    const size_t smallChunk = 1 + prefix[22] % 37;
    CheckingSink whole;
    CheckingSink cut;
    FuzzHost host;
    formatOnce(prefix, text, textSize, CHUNK_SIZE, whole, host);
    formatOnce(prefix, text, textSize, smallChunk, cut, host);
    if (!whole.problem.empty()) return whole.problem;
    if (!cut.problem.empty()) return cut.problem;
    if (whole.total != cut.total || whole.hash != cut.hash)
        return "chunks of " + std::to_string(smallChunk) + " give other bytes than whole chunks";
    return "";
}

}  // namespace kd::fuzz
