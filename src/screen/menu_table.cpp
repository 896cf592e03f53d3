/*
 * Keeps one replaceable handler per pull-down in a table indexed by the id's numeric value;
 * runMenu calls the handler, or falls back to runPullDown when the slot is empty.
 */
#include "screen/menu_table.h"

#include <array>

namespace kd {
namespace {

std::array<MenuAction, PULL_DOWN_COUNT>& actions() {
    static std::array<MenuAction, PULL_DOWN_COUNT> table;
    return table;
}

}  // namespace

void setMenuAction(PullDownId id, MenuAction action) { actions()[static_cast<int>(id)] = std::move(action); }

MenuOutcome runMenu(PullDownId id) {
    // Runs a copy, so the function stays alive even if it replaces or clears its own table entry.
    const MenuAction action = actions()[static_cast<int>(id)];
    if (action) return action();
    return MenuOutcome{runPullDown(id).exit, LoopStep::waitPass};
}

void resetMenuTable() {
    for (MenuAction& action : actions()) action = {};
}

}  // namespace kd
