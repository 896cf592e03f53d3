#include "shell/print_command.h"

#include <cstdio>
#include <string>

#include "core/settings.h"
#include "format/output_staging.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/run_sequence.h"
#include "platform/cups_target.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "print/output_device.h"
#include "shell/quoted_name.h"
#include "shell/startup_settings.h"

namespace kd {
namespace {

// The print host of a run with no screen: an interrupt stands for Esc, Esc; there are no
// page numbers to show and no sheets to ask for (the run feeds continuously).
class CommandLineHost : public PrintHost {
public:
    bool checkForEsc() override {
        if (interruptRequested()) printJobState().printStop = STOP_ALL;
        return false;
    }
    // The first interrupt gives up the text a busy device holds; the page's eject and the
    // end code after it still get the device's time-out (a second interrupt ends at once).
    bool keepWaitingForDevice() override {
        PrintJob& job = printJobState();
        if (!interruptRequested() || job.printStop != STOP_NONE) return true;
        job.printStop = STOP_ALL;
        return false;
    }
    void showPageNumber(uint32_t) override {}
    bool promptNextSheet() override { return false; }
};

void report(const std::string& subject, const std::string& what) {
    std::fprintf(stderr, "kordane: %s: %s\n", subject.c_str(), what.c_str());
}

// Why the printer failed, in the scheduler's words when it gave them.
std::string causeOr(const std::string& otherwise) {
    const dos::PrinterReport& printer = dos::printerReport();
    return printer.failed && !printer.cause.empty() ? printer.cause : otherwise;
}

// Every file can be opened for reading; otherwise the first that cannot is reported.
bool filesReadable(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const dos::DosResult<dos::Handle> opened = dos::openHostPath(file);
        if (!opened.ok()) {
            report(quotedName(file), dos::errorText(opened.error));
            return false;
        }
        dos::closeFile(opened.value);
    }
    return true;
}

// Opens the printer of the run, DEV or the device the settings choose, as the output
// handle. Returns its name for messages, quoted, with the target a device name reaches.
std::string openPrinterOfRun(const CommandLine& line, bool& opened) {
    if (line.device) {
        const dos::DosResult<dos::Handle> printer = dos::openPrinter(*line.device);
        opened = printer.ok();
        if (opened) printerOutput().outputHandle = printer.value;
        return quotedName(*line.device);
    }
    refreshOutputPort();
    opened = openOutputDevice();
    const std::string name = currentDeviceName();
    const std::string target = dos::isDeviceName(name) ? dos::deviceTarget(name) : std::string();
    return target.empty() ? quotedName(name) : quotedName(name) + " (" + quotedName(target) + ")";
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// The run: every copy of every file, until one fails or the run is interrupted. False
// when a file was not printed whole (reported).
bool printFiles(const CommandLine& line, const std::string& printer) {
    const int copies = line.copies.value_or(1);
    beginPrintRun();
    for (const std::string& file : line.files)
        for (int copy = 1; copy <= copies; ++copy) {
            const std::string name = quotedName(file);
            if (interruptRequested()) {
                report(name, "not printed: interrupted");
                return false;
            }
            if (copies > 1)
                std::fprintf(stderr, "kordane: printing %s (copy %d of %d)\n", name.c_str(), copy, copies);
            else
                std::fprintf(stderr, "kordane: printing %s\n", name.c_str());
            const CopyOutcome outcome = printNamedFile(file, FileNaming::hostPath);
            if (outcome.end == CopyEnd::stopAll) {
                report(name, "interrupted: the page was ejected and the run ended");
                return false;
            }
            if (outcome.end == CopyEnd::failed) {
                report(name, printerOutput().writeFailed
                                 ? "printer not ready: " + causeOr(printer + " did not take the text")
                                 : outcome.reason);
                return false;
            }
        }
    return true;
}

}  // namespace

int runPrintCommand(const CommandLine& line) {
    loadStartupSettings();
    if (line.mode) settings.printMode = *line.mode;
    // Nobody is there to answer the sheet prompts: the paper feeds on.
    settings.singleSheet = 0;
    if (!filesReadable(line.files)) return 1;
    catchInterrupts();
    bool opened = false;
    const std::string printer = openPrinterOfRun(line, opened);
    if (!opened) {
        report(printer, "printer not ready: " + causeOr("it cannot be opened"));
        return 1;
    }
    PrinterOutput& device = printerOutput();
    // A print job on a queue is named after the first file of the run.
    dos::setDeviceJobName(device.outputHandle, baseName(line.files.front()));
    CommandLineHost host;
    setPrintHost(&host);
    bool complete = printFiles(line, printer);
    endPrintRun();
    // A failed flush of codes is silent in the run, and the next one that succeeds clears
    // its fault: the device's own record says whether it ever refused a byte.
    if (complete && device.bytesRefused) {
        report(printer, "printer not ready: it did not take every byte");
        complete = false;
    }
    // The host stays for the close, whose wait for the print job's end an interrupt stops.
    const bool closed = closeOutputDevice();
    setPrintHost(nullptr);
    if (!closed) {
        report(printer, "printer not ready: " + causeOr("the print job did not get through"));
        complete = false;
    } else if (dos::printerReport().queued) {
        report(printer, dos::printerReport().cause);
    }
    return complete ? 0 : 1;
}

}  // namespace kd
