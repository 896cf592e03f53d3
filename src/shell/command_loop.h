// The command loop: the full pass that draws the main screen, the wait pass that runs the
// browser, and the dispatch of the browser's command through the command table. It knows
// no screen: each subsystem registers what its commands and its menus do.
#pragma once

#include "core/command_table.h"
#include "screen/pull_down.h"

namespace kd {

// Whether the full pass records the pointer as the main screen's remembered position.
enum class PointerMemory { remember, keep };

// Reads the current directory and draws the whole main screen.
void fullPass(PointerMemory memory);

// Runs the menu of pull-down first and, while each is left with Left or Right, its
// neighbour's; returns what the last one asks of the loop.
LoopStep runMenuChain(PullDownId first);

// Runs the loop from a full pass until the user confirms the end in the Quit pull-down.
void commandLoop();

}  // namespace kd
