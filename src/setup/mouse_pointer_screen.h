// The screen that sets the mouse's text pointer: its character from a table of all 256
// codes, its attribute from the palette.
#pragma once

namespace kd {

// Runs until Esc, the right button or a click on EXIT; each click in a table takes effect
// at once.
void mousePointerScreen();

}  // namespace kd
