#include "print/print_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/prompts.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "format/output_staging.h"
#include "format/print_job_state.h"
#include "format/run_sequence.h"
#include "platform/cp437.h"
#include "platform/cups_target.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/dos_copy.h"
#include "print/output_device.h"
#include "print/print_job.h"
#include "print/print_window.h"
#include "screen/line_editor.h"
#include "screen/notices.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect REDIRECT_WINDOW{0, 0, 4, 79};
constexpr uint8_t WRITE_ERROR_COLOUR = 0x4E;  // yellow on red
constexpr int WRITE_ERROR_PAUSE = 90;
constexpr int REDIRECT_NAME_CAPACITY = FILE_NAME_BYTES - 1;

// What every run leaves behind for the next: no range, page 1, no faults.
void clearRunState() {
    PrintJob& job = printJobState();
    PrinterOutput& device = printerOutput();
    job.pageRangeRequest = false;
    job.pageRangeSet = false;
    job.firstPage = 1;
    job.pageNumber = 1;
    job.printStop = STOP_NONE;
    job.taggedFound = false;
    job.singleFileRun = false;
    job.pastLastPage = false;
    job.skippingPages = false;
    device.outputFault = FAULT_NONE;
    device.writeFailed = false;
}

// Puts the browser back under what the run drew: its frame, the title line, the cursor.
void redrawBrowser(const GridCell& cursor) {
    browserState().cursor = cursor;
    drawBrowserFrame();
    drawTitleLine();
}

// The failure of a redirect target, shown in the dialog for 90 hundredths.
void showWriteError(uint16_t error) {
    writeAt(2, 8, WRITE_ERROR_COLOUR, error == dos::ACCESS_DENIED ? WRITE_PROTECT_TEXT : WRITE_ERROR_TEXT);
    beep(BEEP_ERROR);
    delayHundredths(WRITE_ERROR_PAUSE);
}

// Y goes on; N, Esc and the right button keep the file as it is.
bool askOverwrite() {
    writeAt(3, 9, settings.todayColour, FILE_EXISTS_QUESTION);
    return waitForAnswer("YN\x1B") == 'Y';
}

// Whether name reaches one of the files the run prints, by any of its names or links.
bool isFileOfRun(const std::string& name) {
    const std::vector<std::string> files = filesOfRun();
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& file) { return dos::sameFile(name, file); });
}

// The redirect dialog: the name, the overwrite question, the new file. False when
// cancelled or refused; otherwise the file is the output handle.
bool openRedirectFile() {
    Popup window(REDIRECT_WINDOW, settings.normalColour);
    drawTextAt(0, 2, REDIRECT_PROMPT);
    screenState().attribute = settings.todayColour;
    moveTo(2, 1);
    placeCursor();
    showCursor();
    LineStorage<REDIRECT_NAME_CAPACITY> storage;
    const LineBuffer line = storage.buffer();
    const EditResult entry = editLine(line);
    hideCursor();
    if (entry.cancelled || entry.count == 0) return false;
    const std::string name = line.textString();
    // A directory or a device is never opened in place of a file.
    const dos::DosResult<uint8_t> attributes = dos::getAttributes(name);
    if (dos::isDeviceName(name) || (attributes.ok() && (attributes.value & dos::ATTR_DIRECTORY))) {
        showWriteError(dos::ACCESS_DENIED);
        return false;
    }
    // Nor is a file the run is to print, which creating it would empty.
    if (attributes.ok() && isFileOfRun(name)) {
        showWriteError(dos::ACCESS_DENIED);
        return false;
    }
    if (attributes.ok() && !askOverwrite()) return false;
    const dos::DosResult<dos::Handle> created = dos::createFile(name, dos::ATTR_NORMAL);
    if (!created.ok()) {
        showWriteError(created.error);
        return false;
    }
    printerOutput().outputHandle = created.value;
    return true;
}

}  // namespace

void printRun() {
    PrinterOutput& device = printerOutput();
    const GridCell cursor = browserState().cursor;
    screenState().attribute = settings.highlightColour;
    const bool opened = openOutputDevice();
    if (opened) {
        // A print job on a queue is named after the first file of the run.
        dos::setDeviceJobName(device.outputHandle, firstFileOfRun());
        ScreenHostScope host;
        printJob();
        endPrintRun();
        if (!closeOutputDevice()) device.outputFault = FAULT_NOT_READY;
    }
    const bool failed = device.outputFault == FAULT_NOT_READY;
    const dos::PrinterReport& report = dos::printerReport();
    const bool queued = !failed && report.queued;
    // A run that failed is never announced as done; a queued one is, with its notice.
    if (!failed && !queued) beep(BEEP_DONE);
    redrawBrowser(cursor);
    if (failed || queued) {
        const std::string cause = cp437Of(report.cause);
        if (failed)
            showPrinterNotReady(cause);
        else
            showPrinterQueued(cause);
        redrawBrowser(cursor);
    }
    dos::clearPrinterReport();
    clearRunState();
}

void redirectToFile() {
    PrintJob& job = printJobState();
    PrinterOutput& device = printerOutput();
    const GridCell cursor = browserState().cursor;
    const uint8_t singleSheet = settings.singleSheet;
    job.redirecting = true;
    job.pageNumber = 1;
    settings.singleSheet = 0;
    if (openRedirectFile()) {
        {
            ScreenHostScope host;
            printJob();
        }
        job.pageNumber = 1;
        endPrintRun();
        const bool complete = closeOutputDevice() && !device.writeFailed && device.outputFault == FAULT_NONE;
        loopSignals().rescanRequested = true;
        redrawBrowser(cursor);
        if (!complete) showDiskFullNotice();
    }
    settings.singleSheet = singleSheet;
    browserState().cursor = cursor;
    job.redirecting = false;
    clearRunState();
}

}  // namespace kd
