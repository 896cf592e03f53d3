// What each pull-down of the menu bar does when the command loop opens it. The subsystem
// that owns a menu's items (print the Print pull-down, the browser File, X Drive and Dir,
// set-up Set, help Help, the viewer View) registers its menu function at start-up; a menu
// with none runs as the generic pull-down of its layout.
#pragma once

#include <functional>

#include "core/command_table.h"
#include "screen/pull_down.h"

namespace kd {

// How a menu was left, and what the loop does next when it was not left to a neighbour.
struct MenuOutcome {
    PullDownExit exit = PullDownExit::none;
    LoopStep step = LoopStep::waitPass;
};

using MenuAction = std::function<MenuOutcome()>;

void setMenuAction(PullDownId id, MenuAction action);
// Runs the menu's registered function, or the generic pull-down (no choice acts).
MenuOutcome runMenu(PullDownId id);
void resetMenuTable();

}  // namespace kd
