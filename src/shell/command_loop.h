// The command loop: the full pass that draws the main screen, the wait pass that runs the
// browser, and the dispatch of the browser's command through the command table. It knows
// no screen: each subsystem registers what its commands and its menus do.
#pragma once

#include "core/command_table.h"
#include "screen/pull_down.h"

namespace kd {

// Clears the screen in normalColour and frames its top rows, as every full pass begins.
void drawMainFrame();

// Runs the menu of pull-down first and, while each is left with Left or Right, its
// neighbour's; returns what the last one asks of the loop.
LoopStep runMenuChain(PullDownId first);

// Runs the loop from a full pass until the user confirms the end in the Quit pull-down.
void commandLoop();

}  // namespace kd
