// The program: start-up, the command loop and the end.
#pragma once

namespace kd {

// Runs the program on the installed console until the user quits; returns the exit code,
// 0 in every case.
int runProgram();

}  // namespace kd
