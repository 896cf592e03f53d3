// What the help screens share: their texts, written here in UTF-8 and drawn as their code
// page 437 glyphs, and where they leave the mouse pointer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kd {

// One line of a help screen and the row it stands on.
struct HelpLine {
    uint8_t row = 0;
    const char* text = "";  // UTF-8, every character one of code page 437
};

// Draws UTF-8 text at row, column in the current attribute.
void drawGlyphsAt(int row, int column, std::string_view text);
// Draws each line on its row from column.
void drawLines(std::span<const HelpLine> lines, int column);
// Draws ASCII text with every character in highlightColour.
void drawHighlightedAt(int row, int column, std::string_view text);

// Puts the mouse pointer on the hardware cursor's row at column 55 and shows it, as a help
// screen does once it has closed.
void pointerToCursorRow();

}  // namespace kd
