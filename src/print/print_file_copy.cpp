/*
 * Turns files into printer output: start codes once, then for each copy the header, the text in
 * chunks and the closing bytes, and last the end code. printFileCopy reads the file and hands each
 * chunk to the formatter, while the installed print host supplies the print window, the sheet
 * prompt and the margin measuring. Stops and failures travel through the shared job state and
 * output device, which are checked after each chunk. beginPrintRun belongs before the first copy
 * and endPrintRun after the last.
 */
#include "print/print_file_copy.h"

#include <memory>

#include "browser/file_stats.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "print/line_formatter.h"
#include "print/output_staging.h"
#include "print/page_header.h"
#include "print/print_host.h"
#include "print/print_job_state.h"

namespace kd {
namespace {

constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t FORM_FEED = 12;

// The name the header shows: the 8.3 name the browser gives the file in its directory.
std::string shownName(const std::string& fileName) {
    // For docs/notes.txt the directory is docs/ and the base notes.txt; a bare name is looked up
    // in the current directory. Without a host path or a short name the base itself is shown, so
    // the header still has a name.
    const size_t slash = fileName.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const dos::DosResult<std::string> host = dos::hostPath(directory);
    const std::string shortName = host.ok() ? dos::displayName(host.value, base) : std::string();
    return shortName.empty() ? base : shortName;
}

HeaderStamp now() {
    const CalendarDate date = dos::dosDate();
    const TimeOfDay time = dos::dosTime();
    return HeaderStamp{date.year, date.month, date.day, time.hour, time.minute};
}

// Shared by the start codes, the final form feed and the end code, so that a redirected run leaves
// them out together.
bool redirectedWithoutCodes() { return printJobState().redirecting && settings.skipCodesOnRedirect == 1; }

// The figures deleteLeftMargin works with: measured now, or while only counting, the
// last ones the statistics showed.
void takeLeftMargin(const std::string& fileName, dos::Handle handle) {
    FormatterState& f = printJobState().formatter;
    if (printJobState().countingOnly) {
        f.hasLeftMargin = fileStats().hasLeftMargin;
        f.leftMarginWidth = fileStats().leftMarginWidth;
    } else {
        // The measuring reads through the same open handle, which has to be back at the start
        // afterwards, or the copy would lose the first bytes of the file.
        printHost().measureLeftMargin(fileName.c_str(), handle);
    }
}

// Ends a copy that cannot go on: the file closed, the print window gone.
CopyOutcome endEarly(dos::Handle handle, CopyEnd end, std::string reason) {
    dos::closeFile(handle);
    // A counting run never called beginCopy, so there is no window to end.
    if (!printJobState().countingOnly) printHost().endCopy();
    return {end, std::move(reason)};
}

// The end of a file copy: its held text, a carriage return unless redirecting, then the
// final form feed when one is due.
void endFileCopy() {
    PrintJob& job = printJobState();
    const FormatterState& f = job.formatter;
    // The held text goes out before the form feed test below, which reads the live formatter state
    // through f.
    finishFileText();
    if (!job.redirecting) {
        putOutputByte(CARRIAGE_RETURN);
        flushCodeBuffer();
    }
    // A feed after text that has already ended its page would eject a blank one, so lastChar,
    // pageJustEnded and the line count are all consulted.
    const bool feedDue = f.lastChar != FORM_FEED && !f.pageJustEnded && job.printStop != STOP_SHEET &&
                         f.pageLineCount != 0 && !redirectedWithoutCodes();
    if (feedDue) {
        sendFormFeed(FormFeed::code);
        flushCodeBuffer();
    }
}

}  // namespace

void beginPrintRun() {
    if (!redirectedWithoutCodes()) sendStartCodes();
}

CopyOutcome printFileCopy(const std::string& fileName) {
    PrintJob& job = printJobState();
    PrintHost& host = printHost();
    job.firstSheet = true;
    job.sheetCounter = 1;
    // printJob turns skipping on before the page range is even asked for; from page 1 there is
    // nothing to skip, so it is turned off here.
    if (job.firstPage == 1) job.skippingPages = false;
    const dos::DosResult<dos::Handle> opened = dos::openFile(fileName, dos::OpenMode::read);
    // No window is up and no handle is open yet, so this return needs neither endCopy nor
    // closeFile.
    if (!opened.ok())
        return {CopyEnd::failed, "cannot open (DOS error " + std::to_string(opened.error) + ")"};
    const dos::Handle handle = opened.value;
    if (settings.deleteLeftMargin == 1) takeLeftMargin(fileName, handle);
    const bool header = settings.headerOff == 0;
    prepareFileCopy(header);
    if (!job.countingOnly) host.beginCopy(fileName.c_str());
    if (header) {
        const dos::DosResult<dos::PackedStamp> stamp = dos::getFileStamp(handle);
        const std::string name = shownName(fileName);
        // A file whose stamp cannot be read still prints, with a default stamp in its header.
        putPageHeader(name.c_str(), now(), decodeFileStamp(stamp.ok() ? stamp.value : dos::PackedStamp{}));
    }
    // The header has already been formatted when the prompt appears, so Esc drops what is still
    // staged by zeroing the count and rewinding the write position. STOP_SHEET then makes
    // endPrintRun leave out the end code.
    if (settings.singleSheet == 1 && !job.countingOnly && host.promptNextSheet()) {
        job.printStop = STOP_SHEET;
        printerOutput().stagedCount = 0;
        printerOutput().outputPosition = printerOutput().codeBuffer;
        return endEarly(handle, CopyEnd::failed, "stopped at the first sheet");
    }
    flushCodeBuffer();
    auto chunk = std::make_unique<uint8_t[]>(CHUNK_SIZE);
    for (;;) {
        const dos::DosResult<size_t> read = dos::readFile(handle, chunk.get(), CHUNK_SIZE);
        if (!read.ok())
            return endEarly(handle, CopyEnd::failed,
                            "read error (DOS error " + std::to_string(read.error) + ")");
        // No bytes means the end of the file, so an empty file goes straight on to endFileCopy.
        if (read.value == 0) break;
        formatChunk(chunk.get(), read.value);
        // Tested before the stops, so a failed write is reported as a failure even when a stop was
        // asked for during the same chunk.
        if (printerOutput().writeFailed)
            return endEarly(handle, CopyEnd::failed, "the output could not be written");
        // These stops end the copy in the normal way, through endFileCopy and with the outcome
        // finished. STOP_ALL instead ejects the page at once, skips endFileCopy and ends the run.
        if (job.pastLastPage || job.printStop == STOP_THIS_FILE || job.printStop == STOP_SHEET) break;
        if (job.printStop == STOP_ALL) {
            sendFormFeed(FormFeed::code);
            flushCodeBuffer();
            return endEarly(handle, CopyEnd::stopAll, {});
        }
    }
    dos::closeFile(handle);
    endFileCopy();
    if (!job.countingOnly) host.endCopy();
    return {};
}

void endPrintRun() {
    const PrintJob& job = printJobState();
    const OutputDevice& device = printerOutput();
    // STOP_ALL is not among these conditions, so stopping the whole run does not hold back the end
    // code.
    if (job.countingOnly || redirectedWithoutCodes() || device.writeFailed ||
        device.outputFault == FAULT_STAGED_WRITE || job.printStop == STOP_SHEET)
        return;
    sendEndCode();
    flushCodeBuffer();
}

}  // namespace kd
