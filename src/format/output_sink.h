// Where printed bytes go: the device's handle and its fault state, the two staging buffers
// (printer codes and formatted text), the sink that takes written bytes, and the one write
// loop every printed byte goes through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

namespace kd {

// Marks a page end in print mode 0 for the single-sheet writer; never written.
constexpr uint8_t PAGE_MARKER = 255;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr size_t CODE_BUFFER_SIZE = 1024;
// The formatter writes a chunk's text in parts when it outgrows this.
constexpr size_t TEXT_BUFFER_SIZE = 256 * 1024;

enum OutputFault : uint8_t {
    FAULT_NONE = 0,
    FAULT_STAGED_WRITE = 1,  // the last flush of the code buffer failed
    FAULT_NOT_READY = 2,     // the device failed to open, or a write of text failed
};

// How long a write waits between looks at the keyboard, and how long a device may take
// nothing before the write has failed (a printer off line, a FIFO nobody reads).
constexpr int DEVICE_LOOK_MS = 100;
constexpr int DEVICE_TIME_OUT_HUNDREDTHS = 500;

// Where written bytes go: the output handle in the program, memory in tests.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Writes count bytes and sets written to how many were taken (0 from a busy device);
    // false on a failure.
    virtual bool write(const uint8_t* bytes, size_t count, size_t& written) = 0;
    // After a write that took nothing: waits up to timeoutMs for the device to take bytes
    // again, reading the keyboard meanwhile. False when it is no device that waits (a file,
    // where a write that takes nothing has failed).
    virtual bool waitForRoom(int) { return false; }
};

// How a write to the device ended: everything taken, the device failed (or took nothing
// for DEVICE_TIME_OUT_HUNDREDTHS), or the user stopped the run while it waited.
enum class DeviceWrite { done, failed, stopped };

struct PrinterOutput {
    dos::Handle outputHandle = dos::STDPRN_HANDLE;
    OutputFault outputFault = FAULT_NONE;
    bool writeFailed = false;
    uint8_t codeBuffer[CODE_BUFFER_SIZE] = {};
    uint8_t textBuffer[TEXT_BUFFER_SIZE] = {};
    uint8_t* outputPosition = codeBuffer;
    size_t stagedCount = 0;
    bool stagingText = false;  // outputPosition is in the text buffer (the formatter's)
    // The time of day (hundredths) since which the device has taken nothing; -1 while it
    // takes bytes.
    int stalledSince = -1;
    // The user gave up waiting for the busy device while the run was ending (Esc during the
    // page's eject): later writes that find it busy fail at once, until it takes a byte.
    bool givenUp = false;
    bool bytesRefused = false;  // a write failed since the output was reset
};

// The program's one printer output.
PrinterOutput& printerOutput();

// The device's own sink: its output handle.
OutputSink& deviceSink();
// Where written bytes go now.
OutputSink& outputSink();
// Sends written bytes to sink instead of the output handle (nullptr: the handle again).
void setOutputSink(OutputSink* sink);

// Writes bytes to the device, going on after short writes and waiting, with the host's
// keyboard check at least every DEVICE_LOOK_MS, while a device takes nothing. done counts
// the bytes taken, so a retry resumes after them.
DeviceWrite writeToDevice(const uint8_t* bytes, size_t count, size_t& done);
// The user asked to go on after a failed write: the device gets its whole time-out again.
void forgetDeviceStall();

// The one stop test of a file copy being printed: a write failed, the page range is past,
// or a stop was asked for (Esc through the host's check, the sheet prompt).
bool copyStopped();

}  // namespace kd
