/*
 * Prints a list of files one after another through the shared formatter and collects those that
 * could not be read. Each file is opened, optionally measured for its left margin, given a page
 * header and handed to printFileCopy. The run works on the global print job and settings: it
 * switches some of them for its own length, so the steps after the loop must run before it
 * returns.
 */
#include "print/format_run.h"

#include <cstring>

#include "browser/file_stats.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "print/file_copy.h"
#include "print/output_staging.h"
#include "print/page_header.h"
#include "print/print_job_state.h"

namespace kd {
namespace {

// The name the header shows: the 8.3 name the browser gives the file in its directory.
std::string shownName(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    // The slash stays in the directory part, so "/a.txt" is looked up in "/" and "docs/a.txt" in
    // "docs/".
    const std::string directory = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const dos::DosResult<std::string> host = dos::hostPath(directory);
    const std::string shortName = host.ok() ? dos::displayName(host.value, base) : std::string();
    return shortName.empty() ? base : shortName;
}

// measureFile's figures from the file's first bytes, for deleteLeftMargin.
void measureLeftMargin(dos::Handle handle) {
    FormatterState& f = printJobState().formatter;
    FileStats stats;
    const bool read = analyseFileStart(handle, stats);
    // The analysis moves the file position, so it is put back even after a failed one; otherwise
    // the copy would start part way into the file.
    dos::seekFile(handle, 0, dos::SeekFrom::start);
    if (!read) return;
    f.hasLeftMargin = stats.hasLeftMargin;
    f.leftMarginWidth = shownLeftMargin(stats);
}

HeaderStamp now() {
    const CalendarDate date = dos::dosDate();
    const TimeOfDay time = dos::dosTime();
    return HeaderStamp{date.year, date.month, date.day, time.hour, time.minute};
}

// Prints one file copy of the run; false (with reason set) when it could not be read.
bool formatFileCopy(const std::string& fileName, std::string& reason) {
    const dos::DosResult<dos::Handle> opened = dos::openFile(fileName, dos::OpenMode::read);
    if (!opened.ok()) {
        reason = "cannot open (DOS error " + std::to_string(opened.error) + ")";
        return false;
    }
    const dos::Handle handle = opened.value;
    if (settings.deleteLeftMargin == 1) measureLeftMargin(handle);
    FileCopyOptions options;
    options.end = FileCopyEnd::finalFormFeed;
    if (settings.headerOff == 0) {
        const dos::DosResult<dos::PackedStamp> stamp = dos::getFileStamp(handle);
        options.header = FileCopyHeader{shownName(fileName), now(),
                                        decodeFileStamp(stamp.ok() ? stamp.value : dos::PackedStamp{})};
    }
    FileSource source(handle);
    const FileCopyResult copy = printFileCopy(source, options, outputSink(), printHost());
    dos::closeFile(handle);
    if (!copy.readable) reason = "read error (DOS error " + std::to_string(copy.readError) + ")";
    return copy.readable;
}

}  // namespace

std::vector<FormatFailure> formatFiles(const std::vector<std::string>& fileNames) {
    PrintJob& job = printJobState();
    job.redirecting = true;
    job.pageNumber = 1;
    // A redirected run never stops for sheets.
    const uint8_t singleSheet = settings.singleSheet;
    settings.singleSheet = 0;
    // Only the value 1 leaves the codes out. The choice is made once, so start and end codes are
    // sent as a pair or not at all.
    const bool codes = settings.skipCodesOnRedirect != 1;
    if (codes) sendStartCodes();
    std::vector<FormatFailure> failures;
    for (const std::string& fileName : fileNames) {
        std::string reason;
        if (!formatFileCopy(fileName, reason)) failures.push_back({fileName, reason});
        // A file that cannot be read is noted and the run goes on, but a failed write ends it: the
        // files after it are neither tried nor listed.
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
