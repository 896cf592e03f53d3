// The browser's run-time state: the cursor cell, the information line switch, the page
// flags and the Page Down counter that follows a scan.
#pragma once

#include <cstdint>

#include "browser/grid_cell.h"

namespace kd {

struct BrowserState {
    GridCell cursor;            // the cell under the cursor bar
    bool infoDisplayOn = true;  // row 1 describes the cursor cell
    bool onFirstPage = true;    // the page on screen starts at the first entry
    uint8_t pageDownAfterScanCount = 0;
    bool searchEnded = false;          // a scan's search reported no more files
    bool skipCursorPaintOnce = false;  // the screen was restored as it was (help, file menu)
    bool sortLabelPending = false;     // Ctrl-X changed the sort: its label waits for a key
    bool rightButtonRepeats = false;   // the right button is held past a click: tagging repeats
};

BrowserState& browserState();

// The cell under the cursor bar.
GridCell& cursor();

}  // namespace kd
