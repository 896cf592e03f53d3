/*
 * Keeps the pointer twice: as the cell the backend last reported, and as a position in driver
 * units held inside the limits. Presses are judged by the reported cell, while the program is told
 * the held position. Queries call the observer before they read, so that input it feeds in is part
 * of the answer. Press counts, ignored presses and wheel notches add up until a query takes them.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kd {

void MouseDriver::movedTo(int row, int column) {
    reportedRow_ = row;
    reportedColumn_ = column;
    // With the limits of a reset, column 100 gives x 800, held at 639 and rounded to 632;
    // reportedColumn_ stays 100, so a press there is ignored.
    x_ = column * MOUSE_UNITS_PER_CELL;
    y_ = row * MOUSE_UNITS_PER_CELL;
    clamp();
}

void MouseDriver::button(int which, bool down) {
    if (which < 0 || which >= MOUSE_BUTTONS) return;
    const uint16_t bit = static_cast<uint16_t>(1u << which);
    // A release is accepted anywhere, or a button let go outside the limits would stay down.
    if (down && !reportedInside()) {
        ++ignoredPresses_;
        return;
    }
    // A repeated report of a button already down is not a new press.
    if (down && !(buttons_ & bit)) {
        ++pressCount_[which];
        pressX_[which] = x_;
        pressY_[which] = y_;
    }
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

bool MouseDriver::reset(int* buttons) {
    showCounter_ = -1;
    minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
    x_ = 320, y_ = 96;
    // The reported cell follows to row 12, column 40, so a press before any movement is judged
    // there.
    reportedRow_ = y_ / MOUSE_UNITS_PER_CELL;
    reportedColumn_ = x_ / MOUSE_UNITS_PER_CELL;
    buttons_ = 0;
    std::fill(std::begin(pressCount_), std::end(pressCount_), 0);
    wheel_ = 0;
    ignoredPresses_ = 0;
    std::fill(std::begin(pressX_), std::end(pressX_), 0);
    std::fill(std::begin(pressY_), std::end(pressY_), 0);
    screenMask_ = 0x77FF;
    cursorMask_ = 0x7700;
    if (buttons) *buttons = available_ ? MOUSE_BUTTONS : 0;
    return available_;
}

void MouseDriver::show() {
    // Two hides need two shows to undo, but extra shows are not saved up against a later hide.
    if (showCounter_ < 0) ++showCounter_;
}

void MouseDriver::hide() { --showCounter_; }

MouseButtonsAndPosition MouseDriver::state() const {
    noteQuery();
    return {buttons_, x_, y_};
}

void MouseDriver::setPosition(int x, int y) {
    x_ = x;
    y_ = y;
    clamp();
    // A press after the program moves the pointer is judged at the new place, not where the
    // terminal last saw it.
    reportedRow_ = y_ / MOUSE_UNITS_PER_CELL;
    reportedColumn_ = x_ / MOUSE_UNITS_PER_CELL;
}

MousePressInfo MouseDriver::pressInfo(int which) {
    noteQuery();
    if (which < 0 || which >= MOUSE_BUTTONS) return {buttons_, 0, x_, y_};
    MousePressInfo info{buttons_, pressCount_[which], pressX_[which], pressY_[which]};
    // Only the count is cleared; the position of the last press stays for later calls.
    pressCount_[which] = 0;
    return info;
}

uint16_t MouseDriver::takeIgnoredPresses() {
    noteQuery();
    return std::exchange(ignoredPresses_, 0);
}

void MouseDriver::setHorizontalLimits(int minX, int maxX) {
    // Limits given in reverse are swapped, since std::clamp needs the lower bound first.
    minX_ = std::min(minX, maxX);
    maxX_ = std::max(minX, maxX);
    clamp();
}

void MouseDriver::setVerticalLimits(int minY, int maxY) {
    minY_ = std::min(minY, maxY);
    maxY_ = std::max(minY, maxY);
    clamp();
}

int MouseDriver::wheelMotion() {
    noteQuery();
    return std::exchange(wheel_, 0);
}

void MouseDriver::setTextPointer(uint16_t screenMask, uint16_t cursorMask) {
    screenMask_ = screenMask;
    cursorMask_ = cursorMask;
}

bool MouseDriver::reportedInside() const {
    constexpr int ROWS = 25, COLUMNS = 80;
    if (reportedRow_ < 0 || reportedRow_ >= ROWS || reportedColumn_ < 0 || reportedColumn_ >= COLUMNS)
        return false;
    // A cell is judged by its top left corner: with minX_ 4, column 0 lies outside.
    const int x = reportedColumn_ * MOUSE_UNITS_PER_CELL, y = reportedRow_ * MOUSE_UNITS_PER_CELL;
    return x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_;
}

// The driver reports positions in multiples of 8 in text mode, inside the limits.
void MouseDriver::clamp() {
    x_ = std::clamp(x_, minX_, maxX_) & ~(MOUSE_UNITS_PER_CELL - 1);
    y_ = std::clamp(y_, minY_, maxY_) & ~(MOUSE_UNITS_PER_CELL - 1);
    // Rounding down can fall below the limit: with minX_ 12, an x of 12 becomes 8 and is moved up
    // to 16.
    if (x_ < minX_) x_ += MOUSE_UNITS_PER_CELL;
    if (y_ < minY_) y_ += MOUSE_UNITS_PER_CELL;
}

}  // namespace kd
