// The program: start-up, the command loop and the end.
#pragma once

namespace kd {

// ---- program.cpp

// Runs the program on the installed console until the user quits; returns the exit code,
// 0 in every case.
int runProgram();

// ---- terminal_program.cpp

// Runs the program on the real terminal. When it has ended normally the terminal's own
// screen gets what the program's end leaves: cleared when clearAtExit is 1, otherwise the
// closing banner, with the shell's prompt after it.
int runProgramInTerminal();

}  // namespace kd
