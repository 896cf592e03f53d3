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

// Where written bytes go: the output handle in the program, memory in tests.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Writes count bytes and sets written to how many were taken; false on a failure.
    virtual bool write(const uint8_t* bytes, size_t count, size_t& written) = 0;
};

struct PrinterOutput {
    dos::Handle outputHandle = dos::STDPRN_HANDLE;
    OutputFault outputFault = FAULT_NONE;
    bool writeFailed = false;
    uint8_t codeBuffer[CODE_BUFFER_SIZE] = {};
    uint8_t textBuffer[TEXT_BUFFER_SIZE] = {};
    uint8_t* outputPosition = codeBuffer;
    size_t stagedCount = 0;
    bool stagingText = false;  // outputPosition is in the text buffer (the formatter's)
};

// The program's one printer output.
PrinterOutput& printerOutput();

// The device's own sink: its output handle.
OutputSink& deviceSink();
// Where written bytes go now.
OutputSink& outputSink();
// Sends written bytes to sink instead of the output handle (nullptr: the handle again).
void setOutputSink(OutputSink* sink);

// Writes bytes to the device, going on after short writes; false when the device failed or
// stopped taking bytes. done counts the bytes taken, so a retry resumes after them.
bool writeToDevice(const uint8_t* bytes, size_t count, size_t& done);

// The one stop test of a file copy being printed: a write failed, the page range is past,
// or a stop was asked for (Esc through the host's check, the sheet prompt).
bool copyStopped();

}  // namespace kd
