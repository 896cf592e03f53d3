// The mouse as the program uses it: presence, the text pointer, the pointer box, and the
// buttons with the optional left/right swap of mouseReversed. Positions are in driver
// units, 8 per column and per row. Without a mouse every operation does nothing.
#pragma once

#include <cstdint>

#include "screen/keyboard.h"

namespace kd {

struct PointerBox {
    int minX = 0;
    int maxX = 639;
    int minY = 0;
    int maxY = 199;
};

struct MouseState {
    bool mousePresent = false;
    int buttonCount = 0;
    int pointerX = 0;
    int pointerY = 0;
    bool leftDown = false;  // after the swap of mouseReversed
    bool rightDown = false;
    int anyDown = 0;  // leftDown + rightDown
    PointerBox box;
};

// A screen cell, row and column.
struct CellPosition {
    int row = 0;
    int column = 0;
};

MouseState& mouseState();
// Puts the mouse state back to its start-up value (no mouse known yet).
void resetMouseState();

// Driver reset: sets mousePresent and buttonCount; also removes the pointer at the end.
bool resetMouse();
// The software text pointer: the pointer cell shows mousePointerChar in mousePointerAttr.
void setPointerShape();
void showPointer();
void hidePointer();
// Puts the pointer at pointerX, pointerY (hidden meanwhile).
void movePointer();
// Holds the pointer in the columns and rows given (inclusive), then puts it on the box's
// first row, one column right of its left edge, and shows it.
void setPointerBox(int leftColumn, int rightColumn, int topRow, int bottomRow);
// Puts back a box saved from mouseState().box, leaving the pointer where it is.
void restorePointerBox(const PointerBox& box);
// The main screen's box: columns 1-78, rows 3-24.
void mainPointerBox();
// Position and buttons held down now.
void readMouse();
// Buttons pressed since the last call (the driver's counters are cleared by reading them).
void readPresses();
// Notches the wheel turned since the last call, positive towards the user; 0 without a mouse.
int readWheel();
// Clears the driver's press counters, so that only later presses count.
void forgetPresses();
// readMouse, with a button also counted as down when it was pressed since the last look
// and already released: a click shorter than one turn of a loop is not lost.
void readMouseOrPresses();
// The cell under pointerX, pointerY, and the pointer position of a cell.
CellPosition pointerCell();
void cellToPointer(int row, int column);

// Returns the key pressed, or 0 as soon as a mouse button is down or has been pressed since
// the wait began, outside the pointer's box too (the click is not waited out).
KeyCode waitKeyOrClick();
// Waits, when a mouse is present, until no button is down.
void waitMouseRelease();
// Waits while a button stays down, at most the given hundredths; true when one is still
// down then (a hold rather than a click).
bool buttonHeldFor(int hundredths);
// waitKeyOrClick, and a click waited out until its release.
KeyCode waitKeyOrClickAndRelease();
// The pause between repeats while a mouse button is held, from mouseScrollSpeed.
void mouseRepeatDelay();

}  // namespace kd
