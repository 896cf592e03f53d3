/*
 * Draws directory entries into the grid cells on screen, then works from the console's characters
 * alone: names, tags and emptiness are read back from there. drawEntry writes a name and its mark,
 * toggleTag changes the mark, and paintCell derives the colour from it, so a mark has to be set
 * before its cell is painted. findNextTagged moves the shared browser cursor through the cells,
 * and the copy counts sit beside the grid in an array indexed by cellIndex.
 */
#include "browser/page_grid.h"

#include <cstring>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

int markColumn(const GridCell& cell) { return cell.column + CELL_NAME_WIDTH; }

// The colour a cell shows when the cursor is not on it, by its mark.
uint8_t markedColour(uint8_t mark, uint8_t plainColour) {
    switch (mark) {
        case MARK_TAGGED:
        case MARK_TAGGED_TODAY: return settings.markColour;
        case MARK_TODAY: return settings.todayColour;
        case MARK_DIRECTORY: return settings.highlightColour;
        case MARK_DELETED: return DELETED_COLOUR;
        default: return plainColour;
    }
}

// Today's date in the DOS file-date form.
uint16_t todayPacked() {
    const CalendarDate today = dos::dosDate();
    return dos::packDosDate(today.year, today.month, today.day);
}

}  // namespace

int cellIndex(const GridCell& cell) {
    // Row 6, column 14 gives 1 * 6 + 13 / 13 = 7; the last cell, row 23, column 66, gives 18 * 6 +
    // 5 = 113, the last slot of the copy counts.
    return (cell.row - GRID_TOP_ROW) * 6 + (cell.column - GRID_FIRST_COLUMN) / CELL_STEP;
}

GridCell nextCellInFillOrder(const GridCell& cell) {
    if (cell.row < GRID_BOTTOM_ROW) return {cell.row + 1, cell.column};
    // From the bottom of column 66 this yields column 79, which is off the grid, so the caller has
    // to check the column before using the cell.
    return {GRID_TOP_ROW, cell.column + CELL_STEP};
}

bool cellEmpty(const GridCell& cell) { return console().cellChar(cell.row, cell.column) <= 0x20; }

uint8_t cellMark(const GridCell& cell) { return console().cellChar(cell.row, markColumn(cell)); }

bool cellTagged(const GridCell& cell) {
    const uint8_t mark = cellMark(cell);
    return mark == MARK_TAGGED || mark == MARK_TAGGED_TODAY;
}

void setCellMark(const GridCell& cell, uint8_t mark) {
    // The attribute already on screen is written back, so the colour stays as it was until
    // paintCell runs.
    writeCharAt(cell.row, markColumn(cell), console().cellAttr(cell.row, markColumn(cell)), mark);
}

std::string readCellName(const GridCell& cell) {
    std::string name;
    for (int i = 0; i < CELL_NAME_WIDTH; ++i) {
        const uint8_t character = console().cellChar(cell.row, cell.column + i);
        if (character == ' ' || character == 0) break;
        name += static_cast<char>(character);
    }
    return name;
}

void drawEntry(const GridCell& cell, size_t index) {
    const DirEntry& entry = dirTable().entries[index];
    screenState().attribute = settings.normalColour;
    moveTo(cell.row, cell.column);
    // Blanks and control bytes become 0, which cellEmpty and readCellName both take as the end of
    // the name.
    for (uint8_t byte : entry.name) putCell(byte <= 0x20 ? 0 : byte);
    putCell(MARK_PLAIN);

    // The length is bounded because a name that fills the field has no NUL after it.
    const std::string_view name(reinterpret_cast<const char*>(entry.name),
                                strnlen(reinterpret_cast<const char*>(entry.name), DIR_NAME_BYTES));
    uint8_t mark = MARK_PLAIN;
    const auto attributes = dos::getAttributes(name);
    if (attributes.ok() && attributes.value == ATTR_DIRECTORY_ENTRY) {
        mark = MARK_DIRECTORY;
    } else if (const auto handle = dos::openForInspection(name); handle.ok()) {
        const auto stamp = dos::getFileStamp(handle.value);
        if (stamp.ok() && stamp.value.date == todayPacked()) mark = MARK_TODAY;
        dos::closeFile(handle.value);
    }
    // A plain cell already has its mark and colour from the drawing above.
    if (mark == MARK_PLAIN) return;
    setCellMark(cell, mark);
    paintCell(cell, settings.normalColour);
}

void paintCell(const GridCell& cell, uint8_t colour) {
    if (cell.row >= 24) return;
    const uint8_t attribute = colour == settings.cursorColour ? colour : markedColour(cellMark(cell), colour);
    paintRun(cell.row, cell.column, cell.column + CELL_WIDTH - 1, attribute);
}

bool toggleTag(const GridCell& cell) {
    if (cellEmpty(cell)) return false;
    const uint8_t mark = cellMark(cell);
    // Tagging swaps marks in pairs, so a file dated today gets MARK_TODAY back when untagged.
    switch (mark) {
        case MARK_DIRECTORY:
        case MARK_DELETED: break;
        case MARK_TAGGED: setCellMark(cell, MARK_PLAIN); break;
        case MARK_TAGGED_TODAY: setCellMark(cell, MARK_TODAY); break;
        case MARK_TODAY: setCellMark(cell, MARK_TAGGED_TODAY); break;
        default: setCellMark(cell, MARK_TAGGED); break;
    }
    copyCounts()[cellIndex(cell)] = 1;
    return cellTagged(cell);
}

bool findNextTagged(std::string& name, std::string* secondName) {
    GridCell& cursor = browserState().cursor;
    for (;;) {
        // The cursor's own cell is tested first, so a repeated call finds the same file until it
        // is untagged or the cursor moves on.
        if (cellTagged(cursor)) {
            name = readCellName(cursor);
            if (secondName) *secondName = name;
            return true;
        }
        paintCell(cursor, settings.normalColour);
        if (cursor == dirTable().lastCell) return false;
        const GridCell next = nextCellInFillOrder(cursor);
        // The column is tested first so that no cell beyond the grid is read.
        if (next.column > GRID_LAST_COLUMN || cellEmpty(next)) return false;
        cursor = next;
    }
}

std::array<uint8_t, CELLS_PER_PAGE>& copyCounts() {
    // The counts start at zero and become 1 only through resetCopyCounts or toggleTag.
    static std::array<uint8_t, CELLS_PER_PAGE> counts;
    return counts;
}

void resetCopyCounts() { copyCounts().fill(1); }

uint8_t cursorCopies() { return copyCounts()[cellIndex(cursor())]; }

}  // namespace kd
