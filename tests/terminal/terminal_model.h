// A small model of a terminal for reading the console's output back into cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal/cell_style.h"

namespace kd {

// Just enough of a terminal to read the renderer's output back: cursor moves, SGR, the
// screen clear, cursor visibility, UTF-8 glyphs and the VT100 line-drawing set (switched with
// ESC ( 0 and ESC ( B, or SO and SI once ESC ) 0 has made it G1). Anything else fails the test.
// With asciiOnly, a byte above 0x7F fails it too (a terminal in the C locale).
class TerminalModel {
public:
    struct Cell {
        char32_t ch = U' ';
        CellStyle style;
    };

    void feed(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\x1b') {
                i = sequence(bytes, i);
            } else if (c == '\a') {
                ++bells, ++i;
            } else if (c == '\x0e' || c == '\x0f') {
                shiftedOut = c == '\x0e', ++i;
            } else if (c == '\r') {
                column = 0, ++i;
            } else if (c == '\n') {
                ++row, ++moves, ++i;
            } else {
                char32_t ch = 0;
                ASSERT_FALSE(asciiOnly && static_cast<uint8_t>(c) >= 0x80) << "byte above ASCII at " << i;
                const int taken = decodeUtf8(std::string_view(bytes).substr(i), ch);
                ASSERT_NE(ch, 0xFFFDu) << "bad UTF-8 at byte " << i;
                if (shiftedOut ? g1LineDrawing : g0LineDrawing) ch = lineDrawingCharacter(ch);
                ASSERT_TRUE(row >= 0 && row < SCREEN_ROWS && column >= 0 && column < SCREEN_COLUMNS)
                    << "glyph outside the screen at " << row << "," << column;
                cells[row][column] = {ch, style};
                if (column < SCREEN_COLUMNS - 1) ++column;
                ++glyphs;
                i += static_cast<size_t>(taken);
            }
        }
    }

    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    CellStyle style;
    int row = 0, column = 0;
    bool cursorVisible = false;
    int moves = 0, sgrs = 0, glyphs = 0, bells = 0;
    std::map<int, bool> privateModes;
    bool applicationKeypad = false;
    std::vector<std::string> bellSettings;
    bool asciiOnly = false;
    bool g0LineDrawing = false, g1LineDrawing = false, shiftedOut = false;

    // The text of a row from a column, count cells long.
    std::string text(int atRow, int atColumn, int count) const {
        std::string out;
        // The loop stops at the right edge, so 10 cells asked for from column 75 give 5. The row
        // is the caller's to keep in range.
        for (int c = atColumn; c < atColumn + count && c < SCREEN_COLUMNS; ++c)
            appendUtf8(out, cells[atRow][c].ch);
        return out;
    }

private:
    // What the VT100 line-drawing set shows for an ASCII character.
    static char32_t lineDrawingCharacter(char32_t ch) {
        constexpr std::u32string_view FROM = U"jklmnqtuvwxa";
        constexpr std::u32string_view TO = U"┘┐┌└┼─├┤┴┬│▒";
        const size_t at = FROM.find(ch);
        return at == std::u32string_view::npos ? ch : TO[at];
    }

    size_t sequence(const std::string& bytes, size_t at) {
        EXPECT_LT(at + 1, bytes.size());
        if ((bytes[at + 1] == '(' || bytes[at + 1] == ')') && at + 2 < bytes.size()) {
            (bytes[at + 1] == '(' ? g0LineDrawing : g1LineDrawing) = bytes[at + 2] == '0';
            return at + 3;
        }
        if (bytes[at + 1] == '=' || bytes[at + 1] == '>') {
            applicationKeypad = bytes[at + 1] == '=';
            return at + 2;
        }
        EXPECT_EQ(bytes[at + 1], '[') << "only CSI and keypad sequences expected";
        size_t i = at + 2;
        std::string params;
        while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) params += bytes[i++];
        const char final = i < bytes.size() ? bytes[i] : '\0';
        std::vector<int> numbers;
        int n = -1;
        for (char p : params) {
            if (p >= '0' && p <= '9') n = (n < 0 ? 0 : n * 10) + (p - '0');
            if (p == ';') numbers.push_back(n < 0 ? 0 : n), n = -1;
        }
        numbers.push_back(n < 0 ? 0 : n);
        if (final == 'H') {
            row = std::max(numbers[0], 1) - 1;
            column = numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0;
            ++moves;
        } else if (final == 'G') {
            column = std::max(numbers[0], 1) - 1;
            ++moves;
        } else if (final == 'm') {
            for (int p : numbers) applySgr(p);
            ++sgrs;
        } else if (final == 'J') {
            for (auto& line : cells)
                for (Cell& cell : line) cell = Cell{};
        } else if (!params.empty() && params[0] == '?' && (final == 'h' || final == 'l')) {
            for (int mode : numbers) privateModes[mode] = final == 'h';
            cursorVisible = privateModes[25];
        } else if (final == ']') {
            bellSettings.push_back(params);  // the Linux console's bell pitch and length
        } else if (final == 'q' || (final == 'c' && !params.empty() && params[0] == '?')) {
            // the cursor's shape (xterm's, the Linux console's)
        } else {
            ADD_FAILURE() << "unexpected sequence ESC [" << params << final;
        }
        return i + 1;
    }

    // Parameters apply one at a time from left to right, so "0;1;31" resets first, then sets bold
    // and colour 31. Colours are kept as their SGR numbers, with 0 for the default; extended
    // colours fail at their 38 or 48.
    void applySgr(int p) {
        if (p == 0)
            style = CellStyle{};
        else if (p == 1)
            style.bold = true;
        else if (p == 22)
            style.bold = false;
        else if (p == 4)
            style.underline = true;
        else if (p == 24)
            style.underline = false;
        else if (p == 5)
            style.blink = true;
        else if (p == 25)
            style.blink = false;
        else if (p == 7)
            style.reverse = true;
        else if (p == 27)
            style.reverse = false;
        else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
            style.fg = static_cast<uint8_t>(p);
        else if (p == 39)
            style.fg = 0;
        else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107))
            style.bg = static_cast<uint8_t>(p);
        else if (p == 49)
            style.bg = 0;
        else
            ADD_FAILURE() << "unexpected SGR " << p;
    }
};

}  // namespace kd
