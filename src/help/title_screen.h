// The title screen shown at start-up: the product name in block letters, the version box
// and the invitation to press a key.
#pragma once

namespace kd {

// The version shown in the title's version box and in the closing banner.
constexpr const char* PROGRAM_VERSION = "Kordane V6.4";
// The version number alone, as --version and the manual page give it.
constexpr const char* VERSION_NUMBER = "6.4";

// Draws the title screen; waits for a key or a click when pauseAtTitle is 1, unless a
// mouse button was pressed while the program was starting.
void titleScreen();

}  // namespace kd
