/*
 * Collects printer codes and single bytes in the code buffer and hands them to writeToDevice
 * together, when the buffer is full or a flush is asked for. Bytes are appended at the shared
 * outputPosition, which lies in the text buffer while stagingText is set. The start codes are
 * flushed at once, while an end code or a form feed stays staged until a later flush.
 */
#include "format/output_staging.h"

#include "format/print_job_state.h"
#include "format/text_writer.h"

namespace kd {

void putOutputByte(uint8_t byte) {
    PrinterOutput& device = printerOutput();
    // Text bytes are neither counted nor checked for room here: stagedCount covers the code buffer
    // alone, so whoever fills the text buffer must keep room in it.
    if (device.stagingText) {
        *device.outputPosition++ = byte;
        return;
    }
    if (device.outputPosition == device.codeBuffer + CODE_BUFFER_SIZE) flushCodeBuffer();
    *device.outputPosition++ = byte;
    ++device.stagedCount;
}

void flushCodeBuffer() {
    // Text formatted earlier has to go out first, or the codes would overtake it.
    sendHeldText();
    PrinterOutput& device = printerOutput();
    if (!printJobState().countingOnly) {
        size_t done = 0;
        const DeviceWrite written = writeToDevice(device.codeBuffer, device.stagedCount, done);
        device.outputFault = written == DeviceWrite::done ? FAULT_NONE : FAULT_STAGED_WRITE;
    }
    // Emptied after a failed write or a counting run too, so unsent bytes are dropped and not
    // repeated by the next flush.
    device.stagedCount = 0;
    device.outputPosition = device.codeBuffer;
}

void sendPrinterCode(const PrinterCode& code) {
    for (int i = 0; i < MAX_CODES_PER_SLOT && code.bytes[i] != PRINTER_CODE_END; ++i)
        putOutputByte(code.bytes[i]);
}

void sendStartCodes() {
    discardHeldText();
    PrinterOutput& device = printerOutput();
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
    if (printJobState().countingOnly) return;
    if (kind == FormFeed::markerOnly)
        putOutputByte(PAGE_MARKER);
    else
        sendPrinterCode(settings.printerCode(PrinterCodeSlot::formFeedCode));
}

void resetOutputStaging() {
    PrinterOutput& device = printerOutput();
    device.outputHandle = dos::STDPRN_HANDLE;
    device.outputFault = FAULT_NONE;
    device.writeFailed = false;
    device.stagedCount = 0;
    device.outputPosition = device.codeBuffer;
    forgetDeviceStall();
    device.bytesRefused = false;
}

}  // namespace kd
