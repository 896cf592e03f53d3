#include "browser/browser_state.h"

#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "browser/drive_menu.h"
#include "browser/file_operations.h"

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
    resetDirView();
    resetCopyCounts();
    resetDriveState();
    lastCopyRanOutOfRoom() = false;
}

}  // namespace kd
