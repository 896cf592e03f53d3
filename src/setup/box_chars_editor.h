// The window that sets the twelve characters the PC's box-drawing characters are printed
// as when box graphics are translated.
#pragma once

namespace kd {

// Asks for each of the twelve characters in turn; an empty entry keeps one, Esc or the
// right button stops, keeping the characters already changed.
void editUserBoxChars();

}  // namespace kd
