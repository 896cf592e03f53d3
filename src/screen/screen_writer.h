// The screen writer: every write into the text screen goes through these operations and
// the one ScreenState they share (current row, column, attribute, window, next cell).
#pragma once

#include <cstdint>

namespace kd {

// A rectangle of the screen, edges inclusive.
struct WindowRect {
    uint8_t top = 0;
    uint8_t left = 0;
    uint8_t bottom = 24;
    uint8_t right = 79;
};

struct ScreenState {
    int8_t row = 0;            // a negative row is taken as 0 when the cursor is placed
    uint8_t column = 0;        // counts past 79 when a text runs on into the next row
    uint8_t attribute = 0x07;  // background high nibble, foreground low nibble
    WindowRect window;
    bool transparentSpaces = false;  // while set, drawText leaves the cell under a space alone
    uint16_t cellAddress = 0;        // byte offset of the next cell, (row * 80 + column) * 2
    uint16_t videoSegment = 0xB800;  // B800h colour, B000h monochrome
    uint16_t statusPort = 0x3DA;     // the display status port, 3DAh or 3BAh
};

// The digit layout of the general and field number writers (the printer's number output
// uses it too).
struct NumberFormat {
    uint8_t numberWidth = 5;      // digit positions, 1-5
    uint8_t zeroFill = 0;         // 1 = leading zeros written as "0", 0 = as spaces
    uint8_t leadingZeroMode = 2;  // 2 = leading zeros suppressed; other = every digit shown
};

// A character and its attribute, as one video cell holds them.
struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

ScreenState& screenState();
NumberFormat& numberFormat();

// Keeps the writer's state while a drawing step changes its window or attribute, and gives
// it back whole when it goes out of scope.
class KeptScreenState {
public:
    KeptScreenState() : saved_(screenState()) {}
    ~KeptScreenState() { screenState() = saved_; }
    KeptScreenState(const KeptScreenState&) = delete;
    KeptScreenState& operator=(const KeptScreenState&) = delete;

private:
    ScreenState saved_;
};
// Puts the screen state and the number format back to their start-up values.
void resetScreenState();

// ---- The screen subsystem's reset (screen_reset.cpp)

// Puts every instance of the screen subsystem back to its start-up value: the screen
// state, the saved-window stack, the mouse state and the pull-down index and colour.
void resetScreen();

// ---- The writer (screen_writer.cpp)

// Sets the video segment and the status port from the display type.
void detectVideo();
// Moves the hardware cursor to the current row and column (a negative row becomes 0).
void placeCursor();
// Recomputes cellAddress from row and column.
void locateCell();
// Sets row and column and locates the cell there (the hardware cursor stays where it is).
void moveTo(int row, int column);

// Writes one character in the current attribute at cellAddress and steps to the next cell.
// A cell outside video memory is not written.
void putCell(uint8_t character);
// Draws a NUL-terminated display string: 0x0D returns to the window's left column on the
// next row, 0x01 draws the next byte in highlightColour, every other byte is its glyph.
void drawText(const char* text);
// moveTo, then drawText.
void drawTextAt(int row, int column, const char* text);

// One column on, or back, wrapping between rows; then places the cursor and the cell.
void cursorForward();
void cursorBack();

// The character and attribute at the hardware cursor.
Cell readCell();

// Fills the current window with spaces in the current attribute.
void clearWindow();
// Fills the whole screen with spaces in attribute 0x07.
void clearScreen();
// Moves the lines of the window (columns left to right - 1) one line up or down and blanks
// the freed line in the current attribute.
void scrollWindowUp();
void scrollWindowDown();

void hideCursor();
void showCursor();  // an underline on scan lines 6-7

// Three positions for 0-999, leading zeros as spaces: 7 -> "  7".
void writeNumber3(uint16_t value);
// The general number writer: positions and zeros by numberFormat().
void writeNumber(uint16_t value);
// The field number writer: the lowest numberWidth positions (five for other widths).
void writeNumberField(uint16_t value);

}  // namespace kd
