// Writing the formatted text of a chunk to the device: page markers left out, the
// print-error dialog on a failed write, and the single-sheet writer's byte-by-byte loop
// that stops at every page end.
#pragma once

#include <cstddef>

namespace kd {

constexpr const char* PRINT_ERROR_TEXT = "Print Error!  [C]ontinue    [Esc] ";

// Writes the first length bytes of the text buffer (the formatted text of inputBytes bytes
// of the file), after advancing the progress bar by inputBytes.
void writeTextBuffer(size_t length, size_t inputBytes);

// The print-error dialog: true when the user asks to write again (C), false on Esc (and
// at once when there is no screen).
bool askPrintErrorRetry();

}  // namespace kd
