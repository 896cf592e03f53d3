// The key bar on row 24: the file's name and the legend of the keys, whose items the left
// mouse button clicks.
#pragma once

namespace kd {

constexpr int KEY_BAR_ROW = 24;

// Fills row 24 with blanks in markColour, as the search's entry and notice begin.
void clearKeyBarRow();

// Fills row 24 with blanks in markColour, lays the legend over it from column 19 in
// highlightColour (its blanks leave the bar alone), then writes the file's name from
// column 1 in markColour.
void drawKeyBar();

// The legend item under a column of row 24.
enum class KeyBarZone { esc, pageUp, lineUp, lineDown, pageDown, home, end, none };
KeyBarZone keyBarZoneAt(int column);

}  // namespace kd
