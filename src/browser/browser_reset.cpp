/*
 * Clears the browser state that several modules hold, through their reset calls or the references
 * they return.
 */
#include "browser/browser_reset.h"

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "browser/drive_menu.h"
#include "browser/file_operations.h"
#include "browser/page_grid.h"

namespace kd {

void resetBrowser() {
    // Assigning a fresh value also covers fields added to the struct later.
    browserState() = BrowserState{};
    resetDirTable();
    resetDirView();
    resetCopyCounts();
    resetDriveState();
    lastCopyRanOutOfRoom() = false;
}

}  // namespace kd
