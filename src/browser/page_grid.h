// The page grid: 114 file cells on screen rows 5-23, six cell columns from columns 1, 14,
// 27, 40, 53 and 66. The cells on screen are the only record of names and tags while a
// page is shown; these operations read and change them there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "browser/grid_cell.h"

namespace kd {

// The mark characters in a cell's last position (code page 437).
enum CellMark : uint8_t {
    MARK_PLAIN = 0xB3,         // │ file
    MARK_TAGGED = 0x11,        // ◄ tagged file
    MARK_TODAY = 0xFD,         // ² file dated today
    MARK_TAGGED_TODAY = 0x1B,  // ← tagged file dated today
    MARK_DIRECTORY = 0xB4,     // ┤ directory, never tagged
    MARK_DELETED = 0xB1,       // ▒ deleted since the page was drawn, never tagged
};

constexpr uint8_t DELETED_COLOUR = 0x4E;
constexpr uint8_t ATTR_DIRECTORY_ENTRY = 0x10;

// (row - 5) * 6 + the cell column's number (0 for column 1 ... 5 for column 66).
int cellIndex(const GridCell& cell);
// The next cell in fill order: down the column, from row 23 to row 5 of the next column.
GridCell nextCellInFillOrder(const GridCell& cell);

bool cellEmpty(const GridCell& cell);
uint8_t cellMark(const GridCell& cell);
bool cellTagged(const GridCell& cell);
void setCellMark(const GridCell& cell, uint8_t mark);

// The cell's 12 name characters read back from the screen, ending at the first space or
// NUL: ".  ROOT    " reads as ".".
std::string readCellName(const GridCell& cell);

// Draws table entry index in the cell with its mark and colours (the file's attributes and
// date are read from the disk).
void drawEntry(const GridCell& cell, size_t index);

// Paints the cell's 13 positions: in cursorColour when that is asked for, otherwise in
// the colour its mark calls for. Cells on row 24 are never painted.
void paintCell(const GridCell& cell, uint8_t colour);

// Toggles the tag of a non-empty file cell and resets its copy count; reports whether the
// cell is tagged afterwards. The caller repaints the cell.
bool toggleTag(const GridCell& cell);

// From the cursor cell on, in fill order up to the last cell drawn: the next tagged cell.
// When found the cursor stands on it and its name is in name (and in secondName, if given).
bool findNextTagged(std::string& name, std::string* secondName = nullptr);

// The number of copies to print of each cell's file, by cellIndex.
std::array<uint8_t, CELLS_PER_PAGE>& copyCounts();
void resetCopyCounts();
// The copy count of the file under the cursor, as row 0 shows it while its cell is tagged;
// the print job takes it for the file it prints.
uint8_t cursorCopies();

}  // namespace kd
