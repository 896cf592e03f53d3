// The staging of printed bytes: the code buffer for printer codes, the page header and the
// end-of-file bytes, and the one place (`outputPosition`) where bytes are appended, in the
// code buffer or in the text buffer the formatter fills for each chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/settings.h"
#include "format/output_sink.h"

namespace kd {

constexpr int MAX_CODES_PER_SLOT = 9;

enum class FormFeed { code, markerOnly };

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
