// The directory table: the names of the current directory, directories first, each group
// in the order of the sort settings; the scan that fills it and the sort that orders it.
// They draw nothing: the screen's side is dir_view.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "browser/dir_sort.h"
#include "browser/grid_cell.h"

namespace kd {

// Directories are often larger on this system than the grid's DOS origins allowed: every
// entry stays reachable, 114 to a page, and a scan stops when the table is full.
constexpr size_t DIR_TABLE_CAPACITY = 65535;

struct DirTable {
    std::vector<DirEntry> entries;  // entryCount of them: directories, then files
    uint16_t entryCount = 0;
    uint16_t directoryCount = 0;
    uint16_t nextToShow = 0;  // the next entry the page fill draws
    uint16_t shownCount = 0;  // entries drawn since the first page was last started
    bool pageFull = false;    // the last fill used all 114 cells
    GridCell lastCell;        // cell of the last entry drawn
    uint32_t leftOut = 0;     // entries found after the table was full, never shown
};

DirTable& dirTable();

enum class SortGroupKind { directories, files };

// Reads the current directory into the table: the directory pass, the directory sort, the
// file pass and the file sort; nothing is drawn. On a search error it beeps, goes back to
// the start drive, sets rescanRequested and returns false.
bool scanDirectory();
// Orders the group of count entries from first by the sort settings.
void sortGroup(size_t first, size_t count, SortGroupKind group);

// Ctrl-X: the next sort mode with its comparison settings (the browser shows its label).
void cycleSortMode();
// The current label: "Alpha sort on", "Extension sort on" or "Sorting off ".
const char* sortLabel();

void resetDirTable();

}  // namespace kd
