#include "format/run_sequence.h"

#include "core/settings.h"
#include "format/output_staging.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/printed_copy.h"
#include "format/text_stats.h"
#include "platform/dos.h"
#include "platform/names.h"

namespace kd {
namespace {

HeaderStamp now() {
    const CalendarDate date = dos::dosDate();
    const TimeOfDay time = dos::dosTime();
    return HeaderStamp{date.year, date.month, date.day, time.hour, time.minute};
}

bool redirectedWithoutCodes() { return printJobState().redirecting && settings.skipCodesOnRedirect == 1; }

// The figures deleteLeftMargin works with: measured now, or while only counting, the
// last ones the statistics showed.
void measureLeftMargin(const std::string& fileName, dos::Handle handle) {
    if (printJobState().countingOnly)
        takeLeftMargin(fileStats());
    else
        printHost().measureLeftMargin(fileName.c_str(), handle);
}

FileCopyOptions copyOptions(const std::string& fileName, FileNaming naming, dos::Handle handle) {
    FileCopyOptions options;
    options.end = printJobState().redirecting ? FileCopyEnd::finalFormFeed : FileCopyEnd::printerEnd;
    if (settings.headerOff == 0) {
        const dos::DosResult<dos::PackedStamp> stamp = dos::getFileStamp(handle);
        // The name the sheet can be matched to its file by: the path as typed on the command
        // line, the real name of a file of the browser.
        const std::string name =
            naming == FileNaming::hostPath ? dos::hostNameCells(fileName) : dos::shownRealName(fileName);
        options.header =
            FileCopyHeader{name, now(), decodeFileStamp(stamp.ok() ? stamp.value : dos::PackedStamp{})};
    }
    return options;
}

}  // namespace

void beginPrintRun() {
    // Codes alone start no print job: they wait for the first file's text.
    dos::holdDeviceOutput(printerOutput().outputHandle);
    if (!redirectedWithoutCodes()) sendStartCodes();
}

CopyOutcome printNamedFile(const std::string& fileName, FileNaming naming) {
    PrintJob& job = printJobState();
    PrintHost& host = printHost();
    job.firstSheet = true;
    job.sheetCounter = 1;
    const dos::DosResult<dos::Handle> opened = naming == FileNaming::hostPath
                                                   ? dos::openHostPath(fileName)
                                                   : dos::openFile(fileName, dos::OpenMode::read);
    if (!opened.ok()) return {CopyEnd::failed, dos::errorText(opened.error)};
    const dos::Handle handle = opened.value;
    // A file printed into itself would grow as fast as it is read.
    if (!job.countingOnly && dos::sameFile(handle, printerOutput().outputHandle)) {
        dos::closeFile(handle);
        return {CopyEnd::failed, "is the output file itself"};
    }
    if (settings.deleteLeftMargin == 1) measureLeftMargin(fileName, handle);
    const bool shown = !job.countingOnly;
    if (shown) host.beginCopy(fileName.c_str());
    CopyOutcome outcome;
    if (settings.singleSheet == 1 && shown && host.promptNextSheet()) {
        job.printStop = STOP_SHEET;
        outcome = {CopyEnd::failed, "stopped at the first sheet"};
    } else {
        if (shown) dos::releaseDeviceOutput(printerOutput().outputHandle);
        FileSource source(handle);
        const FileCopyResult copy =
            printFileCopy(source, copyOptions(fileName, naming, handle), outputSink(), host);
        if (!copy.readable)
            outcome = {CopyEnd::failed, dos::errorText(copy.readError)};
        else if (printerOutput().writeFailed)
            outcome = {CopyEnd::failed, "the output could not be written"};
        else if (job.printStop == STOP_ALL)
            outcome = {CopyEnd::stopAll, {}};
    }
    dos::closeFile(handle);
    if (shown) host.endCopy();
    return outcome;
}

void endPrintRun() {
    const PrintJob& job = printJobState();
    const PrinterOutput& device = printerOutput();
    if (job.countingOnly || redirectedWithoutCodes() || device.writeFailed ||
        device.outputFault == FAULT_STAGED_WRITE || job.printStop == STOP_SHEET)
        return;
    sendEndCode();
    flushCodeBuffer();
}

}  // namespace kd
