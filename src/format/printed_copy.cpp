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

// Reads and formats the source a chunk at a time until its end or a stop.
FileCopyResult formatSource(ByteSource& source, size_t chunkSize) {
    auto chunk = std::make_unique<uint8_t[]>(chunkSize);
    for (;;) {
        const dos::DosResult<size_t> read = source.read(chunk.get(), chunkSize);
        if (!read.ok()) return FileCopyResult{false, read.error};
        if (read.value == 0) return FileCopyResult{};
        formatChunk(chunk.get(), read.value);
        if (copyStopped()) return FileCopyResult{};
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
