#include "format/printed_copy.h"

#include <algorithm>
#include <memory>

#include "core/settings.h"
#include "format/line_formatter.h"

namespace kd {
namespace {

// A copy ends with a form feed unless its last page has just been fed or is empty, the user
// ended the run at a sheet, or a redirected run sends no printer codes. A form feed of the
// text that a print mode dropped fed nothing, so it is no reason to skip this one.
bool finalFormFeedDue() {
    const PrintJob& job = printJobState();
    const FormatterState& f = job.formatter;
    const bool codesSent = !job.redirecting || settings.skipCodesOnRedirect != 1;
    return !f.pageJustEnded && job.printStop != STOP_SHEET && f.pageLineCount != 0 && codesSent;
}

// The file is read this much at a time, a whole number of chunks, and formatted a chunk at
// a time within it.
constexpr size_t READ_BLOCK = 64 * 1024;

// Fills buffer from the source up to capacity or the source's end; the count, or the
// error of a read that failed.
dos::DosResult<size_t> readBlock(ByteSource& source, uint8_t* buffer, size_t capacity) {
    size_t filled = 0;
    while (filled < capacity) {
        const dos::DosResult<size_t> read = source.read(buffer + filled, capacity - filled);
        if (!read.ok()) return {filled, read.error};
        if (read.value == 0) break;
        filled += read.value;
    }
    return dos::DosResult<size_t>{filled};
}

// Reads and formats the source a block at a time until its end or a stop; what a failed
// read left in the block is printed.
FileCopyResult formatSource(ByteSource& source, size_t chunkSize) {
    const size_t blockSize = chunkSize * std::max<size_t>(1, READ_BLOCK / chunkSize);
    auto block = std::make_unique<uint8_t[]>(blockSize);
    for (;;) {
        const dos::DosResult<size_t> read = readBlock(source, block.get(), blockSize);
        if (read.value > 0) formatBlock(block.get(), read.value, chunkSize);
        if (!read.ok()) return FileCopyResult{false, read.error};
        if (read.value < blockSize || copyStopped()) return FileCopyResult{};
    }
}

// The text still held, then what the copy's end asks for. A device that failed gets
// nothing more; a run ended with Esc, Esc gets the form feed that ejects the page.
void endFileCopy(FileCopyEnd end) {
    finishFileText();
    if (!printerOutput().writeFailed && end != FileCopyEnd::textOnly) {
        const bool stopAll = printJobState().printStop == STOP_ALL;
        if (end == FileCopyEnd::printerEnd && !stopAll) {
            putOutputByte(CARRIAGE_RETURN);
            flushCodeBuffer();
        }
        if (stopAll || finalFormFeedDue()) {
            sendFormFeed(FormFeed::code);
            flushCodeBuffer();
        }
    }
    printJobState().pageNumber = 1;
}

}  // namespace

FileCopyResult printFileCopy(ByteSource& source, const FileCopyOptions& options, OutputSink& sink,
                             PrintHost& host) {
    OutputSink& sinkBefore = outputSink();
    PrintHost& hostBefore = printHost();
    setOutputSink(&sink);
    setPrintHost(&host);
    PrintJob& job = printJobState();
    if (job.firstPage == 1) job.skippingPages = false;
    prepareFileCopy(options.header.has_value());
    if (const std::optional<FileCopyHeader>& header = options.header)
        putPageHeader(header->name.c_str(), header->printedAt, header->fileDate);
    flushCodeBuffer();
    TextSource text(source);
    const FileCopyResult result = formatSource(text, std::max<size_t>(options.chunkSize, 1));
    endFileCopy(options.end);
    setOutputSink(&sinkBefore);
    setPrintHost(&hostBefore);
    return result;
}

}  // namespace kd
