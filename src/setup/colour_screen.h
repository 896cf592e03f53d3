// The colour screen: the five screen colours picked from a palette of all 256 attributes.
#pragma once

#include <cstdint>

namespace kd {

// The palette: rows 1-16, columns 60-75; the cell at row r, column c shows a star in the
// attribute (r - 1) * 16 + (c - 60).
constexpr int PALETTE_TOP = 1;
constexpr int PALETTE_LEFT = 60;
constexpr int PALETTE_SIZE = 16;

// Draws the palette's 256 stars.
void drawAttributePalette();
// The attribute of a palette cell.
constexpr uint8_t paletteAttribute(int row, int column) {
    return static_cast<uint8_t>((row - PALETTE_TOP) * PALETTE_SIZE + (column - PALETTE_LEFT));
}
constexpr bool inPalette(int row, int column) {
    return row >= PALETTE_TOP && row < PALETTE_TOP + PALETTE_SIZE && column >= PALETTE_LEFT &&
           column < PALETTE_LEFT + PALETTE_SIZE;
}

// Runs the colour screen until Esc or the right button. Its callers redraw the whole
// screen afterwards, since any colour may have changed.
void colourScreen();

}  // namespace kd
