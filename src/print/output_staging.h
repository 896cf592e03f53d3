// The staging of printed bytes: the code buffer for printer codes, the page header and the
// end-of-file bytes, the text buffer the formatter fills for each chunk, the one place
// (`outputPosition`) where bytes are appended, and the device they are written to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/settings.h"
#include "platform/dos.h"

namespace kd {

// Marks a page end in print mode 0 for the single-sheet writer; never written.
constexpr uint8_t PAGE_MARKER = 255;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr int MAX_CODES_PER_SLOT = 9;
constexpr size_t CODE_BUFFER_SIZE = 1024;
// The formatter writes a chunk's text in parts when it outgrows this.
constexpr size_t TEXT_BUFFER_SIZE = 256 * 1024;

enum OutputFault : uint8_t {
    FAULT_NONE = 0,
    FAULT_STAGED_WRITE = 1,  // the last flush of the code buffer failed
    FAULT_NOT_READY = 2,     // the device failed to open, or a write of text failed
};

enum class FormFeed { code, markerOnly };

// Where written bytes go: the output handle in the program, memory in tests.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Writes count bytes and sets written to how many were taken; false on a failure.
    virtual bool write(const uint8_t* bytes, size_t count, size_t& written) = 0;
};

struct OutputDevice {
    dos::Handle outputHandle = dos::STDPRN_HANDLE;
    OutputFault outputFault = FAULT_NONE;
    bool writeFailed = false;
    uint8_t codeBuffer[CODE_BUFFER_SIZE] = {};
    uint8_t textBuffer[TEXT_BUFFER_SIZE] = {};
    uint8_t* outputPosition = codeBuffer;
    size_t stagedCount = 0;
    bool stagingText = false;  // outputPosition is in the text buffer (the formatter's)
};

// The program's one output device.
OutputDevice& printerOutput();

// The device's own sink: its output handle.
OutputSink& deviceSink();
// Where written bytes go now.
OutputSink& outputSink();
// Sends written bytes to sink instead of the output handle (nullptr: the handle again).
void setOutputSink(OutputSink* sink);

// Writes bytes to the device, going on after short writes; false when the device failed or
// stopped taking bytes. done counts the bytes taken, so a retry resumes after them.
bool writeToDevice(const uint8_t* bytes, size_t count, size_t& done);

// Appends one byte at outputPosition and counts it in stagedCount.
void putOutputByte(uint8_t byte);
// Writes the staged codes (after any formatted text still held), then empties the buffer.
void flushCodeBuffer();
// Appends a printer-code slot: up to its first 255, at most nine bytes, untranslated.
void sendPrinterCode(const PrinterCode& code);
// Stages and writes the codes sent once at the start of a print job.
void sendStartCodes();
// Appends endCode; the caller flushes.
void sendEndCode();
// Appends the form feed of a page end, or only the page marker; nothing when counting.
void sendFormFeed(FormFeed kind);

// Puts the staging areas and the fault state back to their start-up values.
void resetOutputStaging();

}  // namespace kd
