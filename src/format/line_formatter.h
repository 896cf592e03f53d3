// The line formatter: turns the bytes of a text file, one chunk at a time, into the byte
// stream a character printer receives -- print modes, margins and word wrap, tabs, the
// filter, box translation, line numbers, line joining and trimming, pages and page ranges.
// A file copy is printed through printFileCopy (format/printed_copy.h), which takes these steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/output_staging.h"

namespace kd {

// Formats one chunk of the file into the text buffer and writes it (writeTextBuffer).
// The end of the chunk's last line stays in the buffer while a later chunk may still
// break it or trim it; the next write of any kind sends it first.
void formatChunk(const uint8_t* chunk, size_t length);

// Formats a block of the file read at once as chunks of stepSize bytes (each with its own
// Esc check and progress, as formatChunk gives it), writing once at the end of the block
// or when the text buffer fills.
void formatBlock(const uint8_t* block, size_t length, size_t stepSize);

// Prepares the formatter for a file copy before its first chunk:
// the column at leftMargin, line 1, the first page's line count (6 after a header).
void prepareFileCopy(bool headerPrinted);

// Writes the formatted text still held back at the end of the file copy (its last line).
// Called when a file copy ends, before the end-of-file bytes; nothing is
// written after a write failure or a stop at the sheet prompt.
void finishFileText();

}  // namespace kd
