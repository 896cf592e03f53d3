#include "browser/browser_state.h"

#include "browser/dir_table.h"

namespace kd {

BrowserState& browserState() {
    static BrowserState state;
    return state;
}

void resetBrowser() {
    browserState() = BrowserState{};
    resetDirTable();
    resetCopyCounts();
}

}  // namespace kd
