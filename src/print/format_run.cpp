#include "print/format_run.h"

#include <cstring>
#include <memory>

#include "browser/file_stats.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "print/line_formatter.h"
#include "print/output_staging.h"
#include "print/page_header.h"
#include "print/print_job_state.h"

namespace kd {
namespace {

// The name the header shows: the 8.3 name the browser gives the file in its directory.
std::string shownName(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const dos::DosResult<std::string> host = dos::hostPath(directory);
    const std::string shortName = host.ok() ? dos::displayName(host.value, base) : std::string();
    return shortName.empty() ? base : shortName;
}

// measureFile's figures from the file's first bytes, for deleteLeftMargin.
void measureLeftMargin(dos::Handle handle) {
    FormatterState& f = printJobState().formatter;
    auto buffer = std::make_unique<uint8_t[]>(STATS_READ_BYTES);
    const dos::DosResult<size_t> read = dos::readFile(handle, buffer.get(), STATS_READ_BYTES);
    dos::seekFile(handle, 0, dos::SeekFrom::start);
    if (!read.ok()) return;
    const FileStats stats = analyseText(buffer.get(), read.value);
    f.hasLeftMargin = stats.hasLeftMargin;
    f.leftMarginWidth = shownLeftMargin(stats);
}

HeaderStamp now() {
    const CalendarDate date = dos::dosDate();
    const TimeOfDay time = dos::dosTime();
    return HeaderStamp{date.year, date.month, date.day, time.hour, time.minute};
}

// The end of a file copy: its held text, then the final form feed when one is due.
void endFileCopy() {
    PrintJob& job = printJobState();
    const FormatterState& f = job.formatter;
    finishFileText();
    const bool feedDue = f.lastChar != 12 && !f.pageJustEnded && job.printStop != STOP_SHEET &&
                         f.pageLineCount != 0 && settings.skipCodesOnRedirect != 1;
    if (feedDue) {
        sendFormFeed(FormFeed::code);
        flushCodeBuffer();
    }
    job.pageNumber = 1;
}

}  // namespace

bool formatFileCopy(const std::string& fileName, std::string& reason) {
    PrintJob& job = printJobState();
    if (job.firstPage == 1) job.skippingPages = false;
    const dos::DosResult<dos::Handle> opened = dos::openFile(fileName, dos::OpenMode::read);
    if (!opened.ok()) {
        reason = "cannot open (DOS error " + std::to_string(opened.error) + ")";
        return false;
    }
    const dos::Handle handle = opened.value;
    if (settings.deleteLeftMargin == 1) measureLeftMargin(handle);
    const bool header = settings.headerOff == 0;
    prepareFileCopy(header);
    if (header) {
        const dos::DosResult<dos::PackedStamp> stamp = dos::getFileStamp(handle);
        const std::string name = shownName(fileName);
        putPageHeader(name.c_str(), now(), decodeFileStamp(stamp.ok() ? stamp.value : dos::PackedStamp{}));
    }
    flushCodeBuffer();
    auto chunk = std::make_unique<uint8_t[]>(CHUNK_SIZE);
    bool readable = true;
    for (;;) {
        const dos::DosResult<size_t> read = dos::readFile(handle, chunk.get(), CHUNK_SIZE);
        if (!read.ok()) {
            reason = "read error (DOS error " + std::to_string(read.error) + ")";
            readable = false;
            break;
        }
        if (read.value == 0) break;
        formatChunk(chunk.get(), read.value);
        if (printerOutput().writeFailed || job.pastLastPage || job.printStop != STOP_NONE) break;
    }
    dos::closeFile(handle);
    endFileCopy();
    return readable;
}

std::vector<FormatFailure> formatFiles(const std::vector<std::string>& fileNames) {
    PrintJob& job = printJobState();
    job.redirecting = true;
    job.pageNumber = 1;
    // A redirected run never stops for sheets.
    const uint8_t singleSheet = settings.singleSheet;
    settings.singleSheet = 0;
    const bool codes = settings.skipCodesOnRedirect != 1;
    if (codes) sendStartCodes();
    std::vector<FormatFailure> failures;
    for (const std::string& fileName : fileNames) {
        std::string reason;
        if (!formatFileCopy(fileName, reason)) failures.push_back({fileName, reason});
        if (printerOutput().writeFailed) break;
    }
    if (codes) {
        sendEndCode();
        flushCodeBuffer();
    }
    settings.singleSheet = singleSheet;
    job.redirecting = false;
    return failures;
}

}  // namespace kd
