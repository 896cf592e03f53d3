/*
 * Turns the console's cells into UTF-8 text that a person can compare. screenDump builds its
 * picture from cellText for the characters and attributeRuns for the colours, then adds the cursor
 * and mouse state; it reads the console through its getters.
 */
#include "support/screen_dump.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace kd::test {
namespace {

std::string hexByte(uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string twoDigits(int value) {
    // Twelve bytes hold the longest int, -2147483648, with its terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// One row's attributes as runs of equal bytes: "07:0-9 70:10-79".
std::string attributeRuns(const Console& console, int row) {
    std::string out;
    int start = 0;
    // Runs one step past the last column so that the final run is written too; the bounds test
    // comes first, so no cell outside the row is read. With 07 in columns 0 to 9 and 70 from 10,
    // column 10 writes "07:0-9" and moves start to 10. A run of one cell gets no range: "1F:5".
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        if (column < SCREEN_COLUMNS && console.cellAttr(row, column) == console.cellAttr(row, start))
            continue;
        if (!out.empty()) out += ' ';
        out += hexByte(console.cellAttr(row, start)) + ':' + std::to_string(start);
        if (column - 1 > start) out += '-' + std::to_string(column - 1);
        start = column;
    }
    return out;
}

}  // namespace

std::string cellText(const Console& console, int row, int column, int len) {
    std::string out;
    if (row < 0 || row >= SCREEN_ROWS) return out;
    // Column -2 with len 5 leaves columns 0 to 2; a range wholly outside the row gives an empty
    // string.
    const int first = std::max(column, 0);
    const int last = std::min(column + len, SCREEN_COLUMNS);
    for (int c = first; c < last; ++c) {
        const uint8_t byte = console.cellChar(row, c);
        appendUtf8(out, byte == 0 ? U' ' : cp437ToUnicode(byte));
    }
    return out;
}

std::string screenDump(Console& console) {
    // The four spaces match the "00 |" before each row, so the tens digits stand above columns 0,
    // 10, 20 and so on.
    std::string out = "screen:\n    ";
    for (int column = 0; column < SCREEN_COLUMNS; column += 10)
        out += std::to_string(column / 10) + "         ";
    out += '\n';
    for (int row = 0; row < SCREEN_ROWS; ++row)
        out += twoDigits(row) + " |" + cellText(console, row, 0, SCREEN_COLUMNS) + "|\n";
    out += "attributes:\n";
    for (int row = 0; row < SCREEN_ROWS; ++row)
        out += twoDigits(row) + ' ' + attributeRuns(console, row) + '\n';
    out += "cursor: row " + std::to_string(console.cursorRow()) + ", column " +
           std::to_string(console.cursorColumn()) +
           (console.cursorShape() == CursorShape::hidden ? " (hidden)" : " (underline)") + '\n';
    const MouseDriver& mouse = console.mouse();
    if (mouse.present())
        out += "mouse pointer: row " + std::to_string(mouse.pointerRow()) + ", column " +
               std::to_string(mouse.pointerColumn()) + (mouse.pointerVisible() ? " (shown)" : " (hidden)") +
               '\n';
    else
        out += "no mouse\n";
    return out;
}

}  // namespace kd::test
