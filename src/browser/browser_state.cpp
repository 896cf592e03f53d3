#include "browser/browser_state.h"

#include "browser/dir_table.h"

namespace kd {

BrowserState& browserState() {
    static BrowserState state;
    return state;
}

uint8_t cursorCopies() { return copyCounts()[cellIndex(browserState().cursor)]; }

void resetBrowser() {
    browserState() = BrowserState{};
    resetDirTable();
    resetCopyCounts();
}

}  // namespace kd
