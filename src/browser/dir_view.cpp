// The directory table on the screen: the grid filled a page at a time, the sort label box,
// and the full pass's reading of the directory around them.
#include "browser/dir_view.h"

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/file_info.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "screen/frames.h"
#include "screen/screen_area.h"

namespace kd {

bool sortBoxSuppressed = false;

namespace {

constexpr WindowRect SORT_BOX{1, 29, 3, 51};

// Draws entries from nextToShow into the grid from the fill position on.
void fillFrom(GridCell position) {
    DirTable& table = dirTable();
    table.pageFull = false;
    table.lastCell = position;
    while (table.shownCount < table.entryCount) {
        drawEntry(position, table.nextToShow);
        ++table.shownCount;
        ++table.nextToShow;
        table.lastCell = position;
        if (position.row < GRID_BOTTOM_ROW) {
            ++position.row;
        } else if (position.column < GRID_LAST_COLUMN) {
            position = {GRID_TOP_ROW, position.column + CELL_STEP};
        } else {
            table.pageFull = true;
            break;
        }
    }
    clearSortBox();
    sortBoxSuppressed = false;
    flushKeyboard();
}

}  // namespace

bool readDirectory() {
    resetCopyCounts();
    showFreeSpace();
    if (!sortBoxSuppressed) drawSortBox();
    if (!scanDirectory()) return false;
    drawFirstPage();
    return true;
}

void drawSortBox() {
    clearSortBox();
    drawFrameAround(SORT_BOX, settings.normalColour);
    writeAt(2, 31, settings.normalColour, sortLabel());
}

void clearSortBox() {
    clearArea(SORT_BOX.top, SORT_BOX.left, SORT_BOX.bottom, SORT_BOX.right, settings.normalColour);
}

void drawFirstPage() {
    DirTable& table = dirTable();
    table.nextToShow = 0;
    table.shownCount = 0;
    browserState().onFirstPage = true;
    fillFrom(GridCell{});
}

void drawNextPage() { fillFrom(GridCell{}); }

void resetDirView() { sortBoxSuppressed = false; }

}  // namespace kd
