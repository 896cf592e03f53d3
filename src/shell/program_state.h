// One call that puts every program-wide instance back to its start-up value, so that each
// test (and each run of the program in one process) starts clean.
#pragma once

namespace kd {

void resetProgramState();

}  // namespace kd
