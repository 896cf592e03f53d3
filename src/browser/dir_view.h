// The directory table on the screen: the page fill of the grid and the sort label box.
#pragma once

namespace kd {

// While set (the viewer has just returned) sorting shows no label box; cleared by every
// page fill.
extern bool sortBoxSuppressed;

// The command loop's full pass, after it has cleared the screen and framed rows 0-2: reads
// and sorts the current directory (the free space and the sort label box shown meanwhile)
// and draws its first page. False when the directory could not be read (the scan has
// beeped, gone back to the start drive and set rescanRequested).
bool readDirectory();
// The framed box at rows 1-3, columns 29-51 with the current sort label; its area cleared.
void drawSortBox();
void clearSortBox();
// Fill the grid from the first entry / from nextToShow, down the columns.
void drawFirstPage();
void drawNextPage();

// Puts sortBoxSuppressed back to its start-up value.
void resetDirView();

}  // namespace kd
