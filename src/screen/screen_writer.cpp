#include "screen/screen_writer.h"

#include <algorithm>

#include "core/settings.h"
#include "platform/console.h"
#include "screen/mouse.h"

namespace kd {
namespace {

constexpr uint8_t BLANK = ' ';
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;
constexpr uint16_t STATUS_PORT_COLOUR = 0x3DA;
constexpr uint16_t STATUS_PORT_MONO = 0x3BA;

// Stores one cell at a byte offset of video memory. An offset outside the visible page is
// dropped: there is no memory behind it here. Waiting for the retrace to avoid snow has no
// meaning on a terminal, so snowCheck changes nothing; the cell is stored either way.
void storeCell(uint16_t address, uint8_t character, uint8_t attribute) {
    if (address + 1 >= VIDEO_BYTES) return;
    uint8_t* video = console().video();
    video[address] = character;
    video[address + 1] = attribute;
}

// Fills a rectangle (edges inclusive, held to the screen) with spaces in an attribute.
void fillRect(int top, int left, int bottom, int right, uint8_t attribute) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, SCREEN_ROWS - 1);
    right = std::min(right, SCREEN_COLUMNS - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            storeCell(static_cast<uint16_t>((row * SCREEN_COLUMNS + column) * 2), BLANK, attribute);
        }
    }
}

// Copies the cells of one row between columns left and right, held to the screen.
void copyRowSpan(int fromRow, int toRow, int left, int right) {
    left = std::max(left, 0);
    right = std::min(right, SCREEN_COLUMNS - 1);
    if (left > right) return;
    uint8_t* video = console().video();
    const uint8_t* from = video + (fromRow * SCREEN_COLUMNS + left) * 2;
    std::copy(from, from + (right - left + 1) * 2, video + (toRow * SCREEN_COLUMNS + left) * 2);
}

// Moves the lines of the window by one line (up when step is 1, down when -1); the moved
// span is the window's left column to its right column - 1.
void scrollWindow(int step) {
    const ScreenState& s = screenState();
    const int top = std::max<int>(s.window.top, 0);
    const int bottom = std::min<int>(s.window.bottom, SCREEN_ROWS - 1);
    const int left = s.window.left;
    const int right = s.window.right - 1;
    if (top > bottom || left > right) return;
    hidePointer();
    if (step > 0) {
        for (int row = top; row < bottom; ++row) copyRowSpan(row + 1, row, left, right);
        fillRect(bottom, left, bottom, right, s.attribute);
    } else {
        for (int row = bottom; row > top; --row) copyRowSpan(row - 1, row, left, right);
        fillRect(top, left, top, right, s.attribute);
    }
    showPointer();
}

// Writes the digit positions of a number, highest first. The highest position shows the
// whole quotient, so a value too wide for its positions shows the glyph of that code.
// Positions before the first non-zero digit are blanks unless zeros are kept.
enum class LeadingZeros { blank, zero, digit };

void writeDigits(uint16_t value, int positions, LeadingZeros leading, bool unitsAlwaysDigit) {
    int divisor = 1;
    for (int i = 1; i < positions; ++i) divisor *= 10;
    bool seenNonZero = false;
    for (int i = 0; i < positions; ++i) {
        const int digit = i == 0 ? value / divisor : (value / divisor) % 10;
        const bool isUnits = i == positions - 1;
        seenNonZero = seenNonZero || digit != 0;
        uint8_t ch = static_cast<uint8_t>('0' + digit);
        if (!seenNonZero && !(isUnits && unitsAlwaysDigit)) {
            if (leading == LeadingZeros::blank) ch = BLANK;
        }
        putCell(ch);
        ++screenState().column;
        divisor /= 10;
    }
}

}  // namespace

ScreenState& screenState() {
    static ScreenState state;
    return state;
}

NumberFormat& numberFormat() {
    static NumberFormat format;
    return format;
}

void resetScreenState() {
    screenState() = ScreenState{};
    numberFormat() = NumberFormat{};
}

void detectVideo() {
    ScreenState& s = screenState();
    const bool mono = console().displayType() == DisplayType::monochrome;
    s.videoSegment = mono ? VIDEO_SEGMENT_MONO : VIDEO_SEGMENT_COLOUR;
    s.statusPort = mono ? STATUS_PORT_MONO : STATUS_PORT_COLOUR;
}

void placeCursor() {
    ScreenState& s = screenState();
    if (s.row < 0) s.row = 0;
    console().setCursor(s.row, s.column);
}

void locateCell() {
    ScreenState& s = screenState();
    s.cellAddress = static_cast<uint16_t>((s.row * SCREEN_COLUMNS + s.column) * 2);
}

void moveTo(int row, int column) {
    ScreenState& s = screenState();
    s.row = static_cast<int8_t>(row);
    s.column = static_cast<uint8_t>(column);
    locateCell();
}

void putCell(uint8_t character) {
    ScreenState& s = screenState();
    storeCell(s.cellAddress, character, s.attribute);
    s.cellAddress = static_cast<uint16_t>(s.cellAddress + 2);
}

void drawText(const char* text) {
    ScreenState& s = screenState();
    for (const char* p = text; *p != '\0'; ++p) {
        uint8_t ch = static_cast<uint8_t>(*p);
        if (ch == 0x0D) {
            s.column = s.window.left;
            ++s.row;
            locateCell();
            placeCursor();
            continue;
        }
        uint8_t attribute = s.attribute;
        if (ch == 0x01) {
            if (p[1] == '\0') break;
            ch = static_cast<uint8_t>(*++p);
            attribute = settings.highlightColour;
        }
        if (ch == BLANK && s.transparentSpaces) {
            s.cellAddress = static_cast<uint16_t>(s.cellAddress + 2);
        } else {
            storeCell(s.cellAddress, ch, attribute);
            s.cellAddress = static_cast<uint16_t>(s.cellAddress + 2);
        }
        ++s.column;
        placeCursor();
    }
}

void drawTextAt(int row, int column, const char* text) {
    moveTo(row, column);
    drawText(text);
}

void cursorForward() {
    ScreenState& s = screenState();
    if (s.column >= SCREEN_COLUMNS - 1) {
        s.column = 0;
        ++s.row;
    } else {
        ++s.column;
    }
    placeCursor();
    locateCell();
}

void cursorBack() {
    ScreenState& s = screenState();
    if (s.column == 0) {
        if (s.row <= 0) return;
        --s.row;
        s.column = SCREEN_COLUMNS - 1;
    } else {
        --s.column;
    }
    placeCursor();
    locateCell();
}

Cell readCell() {
    const Console& c = console();
    const int row = c.cursorRow();
    const int column = c.cursorColumn();
    if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_COLUMNS) return {};
    return {c.cellChar(row, column), c.cellAttr(row, column)};
}

void clearWindow() {
    const ScreenState& s = screenState();
    hidePointer();
    fillRect(s.window.top, s.window.left, s.window.bottom, s.window.right, s.attribute);
    showPointer();
}

void clearScreen() {
    hidePointer();
    fillRect(0, 0, SCREEN_ROWS - 1, SCREEN_COLUMNS - 1, PLAIN_ATTRIBUTE);
    showPointer();
}

void scrollWindowUp() { scrollWindow(1); }

void scrollWindowDown() { scrollWindow(-1); }

void hideCursor() { console().setCursorShape(CursorShape::hidden); }

void showCursor() { console().setCursorShape(CursorShape::underline); }

void writeNumber3(uint16_t value) { writeDigits(value, 3, LeadingZeros::blank, true); }

void writeNumber(uint16_t value) {
    const NumberFormat& f = numberFormat();
    int positions = 5;
    if (f.numberWidth == 1)
        positions = 1;
    else if (f.numberWidth == 2)
        positions = 2;
    else if (f.numberWidth <= 4)
        positions = 4;
    if (f.leadingZeroMode != 2) {
        writeDigits(value, positions, LeadingZeros::digit, true);
    } else {
        writeDigits(value, positions, f.zeroFill == 1 ? LeadingZeros::zero : LeadingZeros::blank, false);
    }
}

void writeNumberField(uint16_t value) {
    const NumberFormat& f = numberFormat();
    const int positions = f.numberWidth >= 1 && f.numberWidth <= 4 ? f.numberWidth : 5;
    writeDigits(value, positions, f.zeroFill == 1 ? LeadingZeros::zero : LeadingZeros::blank, false);
}

}  // namespace kd
