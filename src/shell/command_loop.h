// The command loop: the full pass that draws the main screen, the wait pass that runs the
// browser, and the dispatch of its commands to the pull-downs of the menu bar.
#pragma once

#include <cstdint>

#include "screen/pull_down.h"

namespace kd {

// Runs the loop from a full pass until the user confirms the end in the Quit pull-down.
void commandLoop();

// What the loop does after a command.
enum class LoopStep { waitPass, fullPass, endProgram };

// Opens pull-down first and, while each is left with Left or Right, its neighbour; then
// carries out what the last one chose.
LoopStep runMenuChain(PullDownId first);

// Carries out one command letter of the browser ('V', 'P', ... 0x1B, 0x0D).
LoopStep dispatchCommand(uint8_t command);

}  // namespace kd
