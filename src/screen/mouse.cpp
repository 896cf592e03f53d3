/*
 * Stands between the program and the console's mouse driver, with one shared MouseState that the
 * read functions fill and the wait loops test. resetMouse has to find a mouse first, since the
 * presence it records is what lets the other driver calls through. The pointer position and box
 * are kept in driver units, and callers that think in cells go through setPointerBox,
 * cellToPointer and pointerCell.
 */
#include "screen/mouse.h"

#include <utility>

#include "core/beep.h"
#include "core/settings.h"
#include "platform/console.h"

namespace kd {
namespace {

MouseDriver& driver() { return console().mouse(); }

// Sets the two button flags, swapping them when mouseReversed is 1.
void setButtons(bool left, bool right) {
    MouseState& m = mouseState();
    // Swapped here, where both held buttons and counted presses arrive, so code that reads the
    // flags need not know the setting.
    if (settings.mouseReversed == 1) std::swap(left, right);
    m.leftDown = left;
    m.rightDown = right;
    m.anyDown = int(left) + int(right);
}

constexpr int MAIN_BOX_LEFT = 1;
constexpr int MAIN_BOX_RIGHT = 78;
constexpr int MAIN_BOX_TOP = 3;
constexpr int MAIN_BOX_BOTTOM = 24;

}  // namespace

MouseState& mouseState() {
    static MouseState state;
    return state;
}

void resetMouseState() { mouseState() = MouseState{}; }

bool resetMouse() {
    MouseState& m = mouseState();
    int buttons = 0;
    m.mousePresent = driver().reset(&buttons);
    m.buttonCount = m.mousePresent ? buttons : 0;
    return m.mousePresent;
}

void setPointerShape() {
    if (!mouseState().mousePresent) return;
    // Attribute in the high byte, character in the low one: 0x70 and 0xDB make 0x70DB.
    const uint16_t cell = static_cast<uint16_t>(settings.mousePointerAttr << 8 | settings.mousePointerChar);
    driver().setTextPointer(0x0000, cell);
}

void showPointer() {
    if (mouseState().mousePresent) driver().show();
}

void hidePointer() {
    if (mouseState().mousePresent) driver().hide();
}

void movePointer() {
    const MouseState& m = mouseState();
    if (!m.mousePresent) return;
    hidePointer();
    driver().setPosition(m.pointerX, m.pointerY);
    showPointer();
}

void setPointerBox(int leftColumn, int rightColumn, int topRow, int bottomRow) {
    MouseState& m = mouseState();
    if (!m.mousePresent) return;
    constexpr int U = MOUSE_UNITS_PER_CELL;
    // Cells to driver units: columns 1 to 78 become 8 to 624.
    m.box = {leftColumn * U, rightColumn * U, topRow * U, bottomRow * U};
    driver().setHorizontalLimits(m.box.minX, m.box.maxX);
    driver().setVerticalLimits(m.box.minY, m.box.maxY);
    cellToPointer(topRow, leftColumn + 1);
    movePointer();
    showPointer();
}

// Takes driver units, as saved, so nothing is multiplied here, unlike in setPointerBox.
void restorePointerBox(const PointerBox& box) {
    MouseState& m = mouseState();
    if (!m.mousePresent) return;
    m.box = box;
    driver().setHorizontalLimits(box.minX, box.maxX);
    driver().setVerticalLimits(box.minY, box.maxY);
}

void mainPointerBox() { setPointerBox(MAIN_BOX_LEFT, MAIN_BOX_RIGHT, MAIN_BOX_TOP, MAIN_BOX_BOTTOM); }

void readMouse() {
    MouseState& m = mouseState();
    if (!m.mousePresent) return;
    const MouseButtonsAndPosition now = driver().state();
    m.pointerX = now.x;
    m.pointerY = now.y;
    // Only the left and right buttons count; the middle one is not used.
    setButtons((now.buttons & 1) != 0, (now.buttons >> 1) == 1);
}

// Overwrites the flags rather than adding to them: a button held since before the last look has no
// new press and reads as up. readMouseOrPresses makes up for that.
void readPresses() {
    if (!mouseState().mousePresent) return;
    const bool left = driver().pressInfo(MOUSE_LEFT).count > 0;
    const bool right = driver().pressInfo(MOUSE_RIGHT).count > 0;
    setButtons(left, right);
}

int readWheel() { return mouseState().mousePresent ? driver().wheelMotion() : 0; }

// The counts are thrown away; reading them is what clears them.
void forgetPresses() {
    if (!mouseState().mousePresent) return;
    driver().pressInfo(MOUSE_LEFT);
    driver().pressInfo(MOUSE_RIGHT);
}

void readMouseOrPresses() {
    MouseState& m = mouseState();
    if (!m.mousePresent) return;
    readMouse();
    // Saved because readPresses replaces both flags. They are already swapped, as are the new
    // ones, so the two sets can be combined directly.
    const bool heldLeft = m.leftDown, heldRight = m.rightDown;
    readPresses();
    m.leftDown = m.leftDown || heldLeft;
    m.rightDown = m.rightDown || heldRight;
    m.anyDown = int(m.leftDown) + int(m.rightDown);
}

CellPosition pointerCell() {
    const MouseState& m = mouseState();
    // Rounds up to a whole cell: 16 gives column 2, 17 to 24 give column 3. A position set by
    // cellToPointer comes back as the same cell.
    const int round = MOUSE_UNITS_PER_CELL - 1;
    return {(m.pointerY + round) / MOUSE_UNITS_PER_CELL, (m.pointerX + round) / MOUSE_UNITS_PER_CELL};
}

void cellToPointer(int row, int column) {
    MouseState& m = mouseState();
    m.pointerX = column * MOUSE_UNITS_PER_CELL;
    m.pointerY = row * MOUSE_UNITS_PER_CELL;
}

KeyCode waitKeyOrClick() {
    forgetPresses();
    // Drops presses ignored before the wait, which would otherwise end it at once.
    if (mouseState().mousePresent) driver().takeIgnoredPresses();
    for (;;) {
        // The mouse is looked at before the keyboard, so when both are ready the click wins and
        // the key stays pending for the next read.
        if (mouseState().mousePresent) {
            readMouseOrPresses();
            // Any click ends the wait, also one outside the pointer's box.
            if (mouseState().anyDown || driver().takeIgnoredPresses() != 0) return 0;
        }
        if (keyWaiting()) return readKey();
        console().idle(-1);
    }
}

void waitMouseRelease() {
    if (!mouseState().mousePresent) return;
    // Uses readMouse alone, as the press counters would also report a button that is already up.
    for (readMouse(); mouseState().anyDown; readMouse()) console().idleForMouse(-1);
}

bool buttonHeldFor(int hundredths) {
    if (!mouseState().mousePresent) return false;
    const int start = clockHundredths();
    for (readMouse(); mouseState().anyDown; readMouse()) {
        // Recomputed on each turn, so the idle below lasts no longer than the time left: with 30
        // asked for and 12 gone, 18 hundredths remain, passed on as 180 milliseconds. A limit of 0
        // gives true at once if a button is down.
        const int left = hundredths - hundredthsSince(start);
        if (left <= 0) return true;
        console().idleForMouse(left * 10);
    }
    return false;
}

KeyCode waitKeyOrClickAndRelease() {
    const KeyCode key = waitKeyOrClick();
    if (key == 0) waitMouseRelease();
    return key;
}

// Higher speeds pause less, and from 100 on there is no pause at all. Speed 97 idles for 3
// milliseconds.
void mouseRepeatDelay() {
    const int speed = settings.mouseScrollSpeed;
    if (speed >= 100) return;
    if (speed >= 95) {
        // A pause too short for the clock's hundredths: about a millisecond a step of
        // speed below 100, given back to the system rather than spun.
        console().idle(100 - speed);
        return;
    }
    // Whole hundredths, rounded down: speed 50 waits 10, speed 0 waits 20. At 94 the result is
    // still 1, and above that it would be 0, which is why 95 to 99 are handled separately.
    delayHundredths((100 - speed) / 5);
}

}  // namespace kd
