// The browser's run-time state: the cursor cell, the information line switch, the page
// flags and the Page Down counter that follows a scan.
#pragma once

#include <cstdint>

#include "browser/page_grid.h"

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

// The copy count of the file under the cursor, as row 0 shows it while its cell is tagged;
// the print job takes it for the file it prints.
uint8_t cursorCopies();

// Puts the browser, its directory table and its grid state back to their start-up values.
void resetBrowser();

}  // namespace kd
