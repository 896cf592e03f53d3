#include "browser/browser_state.h"

#include "browser/dir_table.h"

namespace kd {

BrowserState& browserState() {
    static BrowserState state;
    return state;
}

GridCell& cursor() { return browserState().cursor; }

uint8_t cursorCopies() { return copyCounts()[cellIndex(cursor())]; }

void resetBrowser() {
    browserState() = BrowserState{};
    resetDirTable();
    resetCopyCounts();
}

}  // namespace kd
