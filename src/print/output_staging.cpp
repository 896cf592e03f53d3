/*
 * Collects printer codes and header bytes in a small buffer and writes them through a replaceable
 * sink. Codes and formatted text share one append point, outputPosition, and stagingText tells
 * which buffer it is in. A flush sends held text first, so bytes reach the device in the order
 * they were produced. While pages are only counted, a flush empties the buffer without writing.
 */
#include "print/output_staging.h"

#include <algorithm>

#include "print/line_formatter.h"
#include "print/print_job_state.h"

namespace kd {
namespace {

// The output handle, one attempt a write.
class HandleSink : public OutputSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override {
        const dos::DosResult<size_t> result = dos::writeFile(printerOutput().outputHandle, bytes, count);
        written = result.ok() ? result.value : 0;
        return result.ok();
    }
};

HandleSink handleSink;
// Stays non-null, because setOutputSink turns a null pointer into the handle sink; writes use it
// without a check.
OutputSink* installedSink = &handleSink;

}  // namespace

OutputDevice& printerOutput() {
    static OutputDevice device;
    return device;
}

OutputSink& deviceSink() { return handleSink; }

OutputSink& outputSink() { return *installedSink; }

void setOutputSink(OutputSink* sink) { installedSink = sink ? sink : &handleSink; }

// The caller sets done to 0 for new bytes and passes it back unchanged to resume; it must not
// exceed count. With count 10 and a sink that takes 4, the next attempt starts at byte 4 and
// offers 6.
bool writeToDevice(const uint8_t* bytes, size_t count, size_t& done) {
    if (count == 0) return true;
    // A short count is taken as the device refusing the rest (a full disk, a printer that
    // stopped): the bytes are written again from there, and a write that takes nothing fails.
    do {
        size_t written = 0;
        if (!installedSink->write(bytes + done, count - done, written)) return false;
        if (written == 0 && done < count) return false;
        // Capped so that a sink reporting more than it was offered cannot push done past count.
        done += std::min(written, count - done);
    } while (done < count);
    return true;
}

void putOutputByte(uint8_t byte) {
    OutputDevice& device = printerOutput();
    // Text bytes are neither counted in stagedCount nor checked against the buffer's end here, so
    // whoever sets stagingText must keep room for them.
    if (device.stagingText) {
        *device.outputPosition++ = byte;
        return;
    }
    // The byte after the 1024th triggers a flush, which moves outputPosition back to the start
    // before the byte is stored.
    if (device.outputPosition == device.codeBuffer + CODE_BUFFER_SIZE) flushCodeBuffer();
    *device.outputPosition++ = byte;
    ++device.stagedCount;
}

void flushCodeBuffer() {
    sendHeldText();
    OutputDevice& device = printerOutput();
    if (!printJobState().countingOnly) {
        size_t done = 0;
        const bool ok = writeToDevice(device.codeBuffer, device.stagedCount, done);
        // An empty buffer counts as a successful write, so even a flush with nothing staged sets
        // the fault back to FAULT_NONE.
        device.outputFault = ok ? FAULT_NONE : FAULT_STAGED_WRITE;
    }
    // Emptied after a failure too: the codes that were not taken are dropped, not sent again by
    // the next flush.
    device.stagedCount = 0;
    device.outputPosition = device.codeBuffer;
}

void sendPrinterCode(const PrinterCode& code) {
    for (int i = 0; i < MAX_CODES_PER_SLOT && code.bytes[i] != PRINTER_CODE_END; ++i)
        putOutputByte(code.bytes[i]);
}

void sendStartCodes() {
    // Must come before the flush below, which would otherwise send the previous job's held text
    // ahead of the init code.
    discardHeldText();
    OutputDevice& device = printerOutput();
    device.stagedCount = 0;
    device.outputPosition = device.codeBuffer;
    sendPrinterCode(settings.printerCode(PrinterCodeSlot::initCode));
    if (settings.compressOn) sendPrinterCode(settings.printerCode(PrinterCodeSlot::compressCode));
    if (settings.picaOn) sendPrinterCode(settings.printerCode(PrinterCodeSlot::picaCode));
    if (settings.nlqOn) sendPrinterCode(settings.printerCode(PrinterCodeSlot::nlqCode));
    if (settings.specialOn) sendPrinterCode(settings.printerCode(PrinterCodeSlot::specialCode));
    flushCodeBuffer();
}

void sendEndCode() { sendPrinterCode(settings.printerCode(PrinterCodeSlot::endCode)); }

void sendFormFeed(FormFeed kind) {
    // Counting stages neither the code nor the marker, so page ends add no bytes to the count's
    // output.
    if (printJobState().countingOnly) return;
    if (kind == FormFeed::markerOnly)
        putOutputByte(PAGE_MARKER);
    else
        sendPrinterCode(settings.printerCode(PrinterCodeSlot::formFeedCode));
}

void resetOutputStaging() {
    OutputDevice& device = printerOutput();
    // The old handle is replaced, not closed, so a run's device has to be closed through
    // closeOutputDevice before this.
    device.outputHandle = dos::STDPRN_HANDLE;
    device.outputFault = FAULT_NONE;
    device.writeFailed = false;
    device.stagedCount = 0;
    device.outputPosition = device.codeBuffer;
}

}  // namespace kd
