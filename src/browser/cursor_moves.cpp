// The cursor moves over the grid, Page Down, tagging every cell, and the mouse's cell.
#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "browser/page_grid.h"
#include "core/settings.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// Takes the cursor bar off by painting its cell in the normal colour, so the moves call it before
// they change the cursor.
void repaintCursorCell() { paintCell(cursor(), settings.normalColour); }

bool insideGrid(const GridCell& cell) {
    return cell.row >= GRID_TOP_ROW && cell.row <= GRID_BOTTOM_ROW && cell.column >= GRID_FIRST_COLUMN &&
           cell.column <= GRID_LAST_COLUMN;
}

}  // namespace

void moveDown() {
    repaintCursorCell();
    GridCell& cell = cursor();
    if (cell.row < GRID_BOTTOM_ROW) {
        const GridCell below{cell.row + 1, cell.column};
        if (!cellEmpty(below)) cell = below;
        return;
    }
    // The page fills column by column, so the entry after a bottom cell heads the next column; the
    // last column has no next. With the top row set, moveRight steps there.
    if (cell.column == GRID_LAST_COLUMN) return;
    cell.row = GRID_TOP_ROW;
    moveRight();
}

void moveRight() {
    repaintCursorCell();
    GridCell& cell = cursor();
    GridCell next{cell.row, cell.column + CELL_STEP};
    if (next.column > GRID_LAST_COLUMN) next = {cell.row + 1, GRID_FIRST_COLUMN};
    // Past the last row: step back one cell column, to the page's last cell.
    if (next.row > GRID_BOTTOM_ROW) next = {GRID_BOTTOM_ROW, GRID_LAST_COLUMN};
    cell = next;
    // From an empty cell the cursor returns to the first column, and moveDown takes it to the next
    // row if that holds an entry.
    if (insideGrid(cell) && cellEmpty(cell)) {
        cell.column = GRID_FIRST_COLUMN;
        moveDown();
    }
}

void moveLeft() {
    repaintCursorCell();
    GridCell& cell = cursor();
    GridCell next = cell;
    // Empty cells are passed over, so wrapping from a row's start lands on the last filled cell of
    // the row above. The search runs on a copy: leaving the top row returns with the cursor
    // unmoved.
    do {
        next.column -= CELL_STEP;
        if (next.column < GRID_FIRST_COLUMN) next = {next.row - 1, GRID_LAST_COLUMN};
        if (next.row < GRID_TOP_ROW) return;
    } while (next.column != GRID_FIRST_COLUMN && cellEmpty(next));
    cell = next;
}

void moveUp() {
    repaintCursorCell();
    GridCell& cell = cursor();
    if (cell.row > GRID_TOP_ROW) {
        --cell.row;
        return;
    }
    if (cell.column == GRID_FIRST_COLUMN) return;
    cell.row = GRID_BOTTOM_ROW;
    moveLeft();
}

void nextPage() {
    DirTable& table = dirTable();
    BrowserState& state = browserState();
    if (table.shownCount < 112) return;
    clearArea(1, 0, 23, 79, settings.normalColour);
    drawFrameAround(WindowRect{0, 0, 2, 79}, settings.normalColour);
    drawTitleLine();
    state.cursor = GridCell{};
    state.onFirstPage = false;
    // With 150 entries the first page leaves shownCount at 114 and the next at 150, so the press
    // after that starts again at entry 0.
    if (table.shownCount >= table.entryCount) {
        table.nextToShow = 0;
        table.shownCount = 0;
        state.onFirstPage = true;
    }
    drawNextPage();
    state.cursor = GridCell{};
    // A page turn counts only when it finds searchEnded set, and it clears the flag. At a count of
    // two, the first page replaces the page just drawn.
    if (state.searchEnded) {
        if (++state.pageDownAfterScanCount == 2) {
            state.pageDownAfterScanCount = 0;
            drawFirstPage();
            state.cursor = GridCell{};
        }
        state.searchEnded = false;
    }
}

void tagAllToggle() {
    const GridCell saved = cursor();
    GridCell cell{};
    for (int i = 0; i < CELLS_PER_PAGE && insideGrid(cell); ++i) {
        toggleTag(cell);
        paintCell(cell, settings.normalColour);
        // Tested after the toggle, so the last entry is included and the empty cells behind it are
        // left alone.
        if (cell == dirTable().lastCell) break;
        cell = nextCellInFillOrder(cell);
    }
    cursor() = saved;
}

void mouseToCell() {
    readMouse();
    const CellPosition pointer = pointerCell();
    if (pointer.row <= 4 || pointer.row > GRID_BOTTOM_ROW) return;
    // A pointer right of the last cell's start keeps this default.
    int column = GRID_LAST_COLUMN;
    for (int start = GRID_FIRST_COLUMN; start < GRID_LAST_COLUMN; start += CELL_STEP) {
        if (pointer.column < start + CELL_STEP) {
            column = start;
            break;
        }
    }
    const GridCell target{pointer.row, column};
    if (cellEmpty(target)) return;
    repaintCursorCell();
    cursor() = target;
}

}  // namespace kd
