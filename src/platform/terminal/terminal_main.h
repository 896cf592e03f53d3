// Running the program on the real terminal.
#pragma once

namespace kd {

// ---- terminal_main.cpp

// Installs the terminal console, runs program, and restores the terminal on every way
// out. Returns the program's exit code (or 1 when the process has no terminal, or the
// terminal was lost).
int runWithTerminal(int (*program)());

// ---- check_card.cpp

// The console's check card: the 256 glyphs, the 16 x 16 colours, and each key word and
// mouse event as it arrives; Esc leaves.
int runCheckTerminal();

}  // namespace kd
