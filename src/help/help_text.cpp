/*
 * Draws help texts through the shared screen writer, and places the mouse pointer when a screen is
 * done. UTF-8 text becomes one code page 437 byte a character before it is written, so columns
 * count characters.
 */
#include "help/help_text.h"

#include <cassert>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {

void drawGlyphsAt(int row, int column, std::string_view text) {
    std::string glyphs;
    [[maybe_unused]] const bool known = utf8ToCp437(text, glyphs);
    assert(known && "a help text holds a character code page 437 lacks");
    drawTextAt(row, column, glyphs.c_str());
}

void drawLines(std::span<const HelpLine> lines, int column) {
    for (const HelpLine& line : lines) drawGlyphsAt(line.row, column, line.text);
}

// Each byte gets its own mark, so "AB" goes out as 01 41 01 42. No conversion happens here, and a
// multi-byte UTF-8 character would be split by the marks.
void drawHighlightedAt(int row, int column, std::string_view text) {
    constexpr char HIGHLIGHT_NEXT = 0x01;
    std::string marked;
    for (char c : text) {
        marked += HIGHLIGHT_NEXT;
        marked += c;
    }
    drawTextAt(row, column, marked.c_str());
}

void pointerToCursorRow() {
    constexpr int POINTER_COLUMN = 55;
    // The writer's row: the browser's cursor cell while it waits.
    cellToPointer(screenState().row, POINTER_COLUMN);
    movePointer();
    showPointer();
}

}  // namespace kd
