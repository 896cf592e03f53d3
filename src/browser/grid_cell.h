// The page grid's geometry and a cell of it by its place on the screen.
#pragma once

namespace kd {

constexpr int CELLS_PER_PAGE = 114;
constexpr int GRID_TOP_ROW = 5;
constexpr int GRID_BOTTOM_ROW = 23;
constexpr int GRID_FIRST_COLUMN = 1;
constexpr int GRID_LAST_COLUMN = 66;
constexpr int CELL_STEP = 13;  // from one cell column to the next
constexpr int CELL_NAME_WIDTH = 12;
constexpr int CELL_WIDTH = 13;  // the name and the mark

// A cell by its screen row and start column.
struct GridCell {
    int row = GRID_TOP_ROW;
    int column = GRID_FIRST_COLUMN;
    bool operator==(const GridCell&) const = default;
};

}  // namespace kd
