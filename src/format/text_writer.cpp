#include "format/text_writer.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "format/output_sink.h"
#include "format/print_host.h"
#include "format/print_job_state.h"

namespace kd {
namespace {

// Closes up the page markers of text[0..length); returns the length left. The markers are
// found with memchr, so text without one (most chunks) is only scanned.
size_t removePageMarkers(uint8_t* text, size_t length) {
    uint8_t* const end = text + length;
    auto* marker = static_cast<uint8_t*>(std::memchr(text, PAGE_MARKER, length));
    if (!marker) return length;
    uint8_t* out = marker;
    for (uint8_t* from = marker + 1; from < end;) {
        auto* next = static_cast<uint8_t*>(std::memchr(from, PAGE_MARKER, size_t(end - from)));
        uint8_t* const stop = next ? next : end;
        std::memmove(out, from, size_t(stop - from));
        out += stop - from;
        from = stop + 1;
    }
    return size_t(out - text);
}

// One write of the whole text; on a failure the host is asked whether to go on writing.
void writeInBulk(uint8_t* text, size_t length) {
    PrinterOutput& device = printerOutput();
    PrintJob& job = printJobState();
    const size_t count = removePageMarkers(text, length);
    size_t done = 0;
    for (;;) {
        device.outputFault = FAULT_NONE;
        device.writeFailed = false;
        // Stopped: the user ended the wait for a busy device, and printStop says what ends.
        if (writeToDevice(text, count, done) != DeviceWrite::failed) return;
        device.outputFault = FAULT_NOT_READY;
        device.writeFailed = true;
        // A redirected run reports a file it could not write in full once it has ended.
        if (job.redirecting || !printHost().askPrintErrorRetry()) {
            job.printStop = STOP_THIS_FILE;
            return;
        }
        job.printStop = STOP_NONE;
        forgetDeviceStall();
    }
}

// Writes byte by byte and asks for a new sheet after every page end.
void writeSheets(const uint8_t* text, size_t length) {
    PrinterOutput& device = printerOutput();
    PrintJob& job = printJobState();
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = text[i];
        if (byte != PAGE_MARKER) {
            size_t done = 0;
            const DeviceWrite written = writeToDevice(&byte, 1, done);
            if (written == DeviceWrite::stopped) return;
            if (written == DeviceWrite::failed) {
                device.outputFault = FAULT_NOT_READY;
                device.writeFailed = true;
            }
        }
        if (byte != FORM_FEED && byte != PAGE_MARKER) continue;
        if (job.pageRangeSet && int(job.sheetCounter) > int(job.lastPage) - int(job.firstPage)) continue;
        if (printHost().promptNextSheet()) {
            job.printStop = STOP_SHEET;
            // No final form feed follows a run the user ended at a sheet.
            job.formatter.lastChar = FORM_FEED;
            return;
        }
    }
}

}  // namespace

void writeTextBuffer(size_t length, size_t inputBytes) {
    PrinterOutput& device = printerOutput();
    PrintJob& job = printJobState();
    printHost().advanceProgress(inputBytes);
    if (!job.skippingPages && job.printStop != STOP_SHEET && !job.countingOnly) {
        if (settings.singleSheet == 1)
            writeSheets(device.textBuffer, length);
        else
            writeInBulk(device.textBuffer, length);
    }
}

void sendHeldText() {
    FormatterState& f = printJobState().formatter;
    if (f.writePosition == 0) return;
    writeTextBuffer(f.writePosition, 0);
    discardHeldText();
}

void discardHeldText() {
    FormatterState& f = printJobState().formatter;
    f.writePosition = f.lineStart = f.textStart = 0;
    f.lastBreak.valid = false;
}

}  // namespace kd
