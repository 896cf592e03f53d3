/*
 * Selects, opens and closes the port or named file that print output goes to. The choice lives in
 * the settings and currentDeviceName turns it into a name; opening puts the handle into the shared
 * printer output state, and closing sets that back to the standard printer handle. The form feed
 * command borrows the same state for a moment and restores its handle and fault.
 */
#include "print/output_device.h"

#include <algorithm>
#include <cstring>

#include "core/beep.h"
#include "core/settings.h"
#include "format/output_staging.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "screen/line_editor.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int PORT_COUNT = 3;
// One byte less than the settings field, so a stored name is always followed by a zero.
constexpr int DEVICE_NAME_CAPACITY = OUTPUT_DEVICE_BYTES - 1;
constexpr WindowRect FORM_FEED_BOX{17, 22, 19, 40};
constexpr WindowRect DEVICE_DIALOG{12, 20, 19, 62};
constexpr int FORM_FEED_PAUSE = 90;

// Opens a device or file by name for writing; a named file is written at its end.
dos::DosResult<dos::Handle> openForAppend(const std::string& name) {
    dos::DosResult<dos::Handle> opened = dos::openFile(name, dos::OpenMode::write);
    if (opened.ok() && settings.outputDeviceRef == OUTPUT_NAMED)
        dos::seekFile(opened.value, 0, dos::SeekFrom::end);
    return opened;
}

}  // namespace

std::string currentDeviceName() {
    switch (settings.outputDeviceRef) {
        case OUTPUT_LPT1: return "Lpt1";
        case OUTPUT_LPT2: return "Lpt2";
        default: {
            const char* name = settings.outputDevice;
            // The length is bounded because a name filling the whole field would have no zero to
            // stop at.
            return std::string(name, strnlen(name, OUTPUT_DEVICE_BYTES));
        }
    }
}

void selectNextOutputPort() {
    // Steps through 0, 1, 2 and back to 0; a value beyond the range also returns to 0.
    settings.outputPort = settings.outputPort + 1 >= PORT_COUNT ? 0 : uint8_t(settings.outputPort + 1);
    settings.outputDeviceRef = settings.outputPort;
    // Opening for writing neither creates a missing file nor starts a job on a device. A
    // CUPS queue is not asked: its answer would go unused, and a scheduler that does not
    // answer would hold the screen (the print run asks it when it opens the device).
    const std::string name = currentDeviceName();
    if (dos::isDeviceName(name) && dos::reachesScheduler(name)) return;
    const dos::DosResult<dos::Handle> check = dos::openFile(name, dos::OpenMode::write);
    if (check.ok()) dos::closeFile(check.value);
}

void refreshOutputPort() {
    // Three steps round a ring of three end on the port they began with, as in 1, 2, 0, 1. What
    // remains is that outputDeviceRef again matches outputPort.
    for (int i = 0; i < PORT_COUNT; ++i) selectNextOutputPort();
}

bool openOutputDevice() {
    PrinterOutput& device = printerOutput();
    const std::string name = currentDeviceName();
    dos::DosResult<dos::Handle> opened = openForAppend(name);
    // Only a named output that is not a device gets this second try, so no file is created under
    // the name of a port.
    if (!opened.ok() && settings.outputPort == OUTPUT_NAMED && !dos::isDeviceName(name))
        opened = dos::createFile(name, dos::ATTR_NORMAL);
    if (!opened.ok()) {
        device.outputFault = FAULT_NOT_READY;
        beep(BEEP_ERROR);
        return false;
    }
    device.outputHandle = opened.value;
    return true;
}

bool closeOutputDevice() {
    PrinterOutput& device = printerOutput();
    // The standard printer handle means that nothing was opened here, so closing twice does no
    // harm.
    if (device.outputHandle == dos::STDPRN_HANDLE) return true;
    const dos::DosStatus closed = dos::closeFile(device.outputHandle);
    // Reset even when the close failed, so the old handle is not used again; the failure is still
    // returned.
    device.outputHandle = dos::STDPRN_HANDLE;
    return closed.ok();
}

void formFeedCommand() {
    PrinterOutput& device = printerOutput();
    const dos::DosResult<dos::Handle> opened = openForAppend(currentDeviceName());
    if (opened.ok()) {
        const dos::Handle kept = device.outputHandle;
        const OutputFault fault = device.outputFault;
        device.outputHandle = opened.value;
        device.stagedCount = 0;
        // Rewinds the code buffer so that it holds only the form feed, which must be flushed
        // before the borrowed handle is closed.
        device.outputPosition = device.codeBuffer;
        sendPrinterCode(settings.printerCode(PrinterCodeSlot::formFeedCode));
        flushCodeBuffer();
        dos::closeFile(opened.value);
        device.outputHandle = kept;
        device.outputFault = fault;
    }
    Popup box(FORM_FEED_BOX, settings.normalColour);
    drawTextAt(18, 24, "Form Feed sent!");
    beep(BEEP_DONE);
    delayHundredths(FORM_FEED_PAUSE);
}

void editOutputDeviceName() {
    Popup dialog(DEVICE_DIALOG, settings.normalColour);
    drawTextAt(13, 21, "Input the output device here.");
    drawTextAt(14, 21, "Example: PRN      FILENAME     COM1");
    drawTextAt(17, 21, "If a FILE, will APPEND to it.");
    clearArea(16, 21, 16, 61, settings.highlightColour);
    screenState().attribute = settings.highlightColour;
    moveTo(16, 21);
    placeCursor();
    showCursor();
    // The old name stays whole until a new one is entered.
    LineStorage<DEVICE_NAME_CAPACITY> entry;
    entry.bytes[0] = uint8_t(std::min<int>(settings.outputDeviceCapacity, DEVICE_NAME_CAPACITY));
    const EditResult result = editLine(entry.buffer());
    if (result.cancelled) {
        // Only the length field changes on Esc: it then holds a marker instead of a length, and
        // the old name stays in place.
        settings.outputDeviceLength = LINE_CANCELLED;
    } else {
        // Cleared in full first, or "COM1" entered over "REPORT.TXT" would read "COM1RT.TXT".
        std::memset(settings.outputDevice, 0, OUTPUT_DEVICE_BYTES);
        std::memcpy(settings.outputDevice, entry.buffer().text(), result.count);
        settings.outputDeviceLength = result.count;
    }
    hideCursor();
}

}  // namespace kd
