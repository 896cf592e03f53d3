// Writing the formatted text of the text buffer to the device: page markers left out, the
// host asked whether to write again after a failed write, and the single-sheet writer's
// byte-by-byte loop that stops at every page end; and the text held back at a chunk's end.
#pragma once

#include <cstddef>

namespace kd {

// Writes the first length bytes of the text buffer (the formatted text of inputBytes bytes
// of the file), after the host has counted inputBytes towards the copy's progress.
void writeTextBuffer(size_t length, size_t inputBytes);

// Writes any formatted text still held, before bytes staged after it.
void sendHeldText();
// Forgets any formatted text still held (a new print job starts).
void discardHeldText();

}  // namespace kd
