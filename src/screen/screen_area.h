// Small drawing steps the screens share: clearing a rectangle, writing a text
// that stops at its area's right edge, and repainting a run of cells.
#pragma once

#include <cstdint>
#include <string_view>

namespace kd {

// Fills rows top-bottom, columns left-right (inclusive) with spaces in attribute.
void clearArea(int top, int left, int bottom, int right, uint8_t attribute);
// Writes the bytes of text from row, column in attribute, each as its glyph, cut at
// lastColumn so that nothing runs onto the next row.
void writeAt(int row, int column, uint8_t attribute, std::string_view text, int lastColumn = 79);
// Writes one character.
void writeCharAt(int row, int column, uint8_t attribute, uint8_t character);
// Gives columns left-right of row the attribute, keeping the characters.
void paintRun(int row, int left, int right, uint8_t attribute);

}  // namespace kd
