// The mouse driver: the state a DOS mouse driver keeps (functions 0, 1, 2, 3, 4, 5, 7, 8
// and 0Ah), fed by a console backend with absolute pointer cells and button changes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kd {

constexpr int MOUSE_UNITS_PER_CELL = 8;
constexpr int MOUSE_LEFT = 0;
constexpr int MOUSE_RIGHT = 1;
constexpr int MOUSE_BUTTONS = 2;

struct MouseButtonsAndPosition {
    uint16_t buttons = 0;  // bit 0 left, bit 1 right
    int x = 0;             // driver units
    int y = 0;
};

struct MousePressInfo {
    uint16_t buttons = 0;  // buttons down now
    uint16_t count = 0;    // presses since the last call, then cleared
    int x = 0;             // position of the last press
    int y = 0;
};

class MouseDriver {
public:
    // Backend side: whether a mouse can be used at all (the terminal reports mouse events).
    void setAvailable(bool available) { available_ = available; }
    // Backend side: the pointer is over this cell now; the driver holds it inside its limits.
    void movedTo(int row, int column);
    // Backend side: a button went down or up at the pointer's cell. A press on a cell
    // outside the limits or off the 80 x 25 screen is ignored: a PC's pointer never gets
    // there, and a press at the nearest edge would act on what lies there.
    void button(int which, bool down);
    // Backend side: the wheel turned by notches (positive towards the user, negative away).
    void wheel(int notches) { wheel_ += notches; }
    // Backend side: called at the start of every query the program makes of the pointer and
    // buttons (functions 3 and 5), so that the backend can take pending input first and
    // notice a program that polls the mouse without ever waiting.
    void setQueryObserver(std::function<void()> observer) { queryObserver_ = std::move(observer); }

    // Function 0: reset. Returns whether a mouse is present; the button count goes to *buttons.
    // Hides the pointer (counter -1), limits to the whole screen, centres the pointer.
    bool reset(int* buttons);
    void show();                                   // function 1: counter + 1, at most 0
    void hide();                                   // function 2: counter - 1
    MouseButtonsAndPosition state() const;         // function 3
    void setPosition(int x, int y);                // function 4
    MousePressInfo pressInfo(int which);           // function 5
    void setHorizontalLimits(int minX, int maxX);  // function 7
    void setVerticalLimits(int minY, int maxY);    // function 8
    // Function 0Ah, software text pointer: the cell under the pointer shows
    // (cell AND screenMask) XOR cursorMask, cell = character + 256 * attribute.
    void setTextPointer(uint16_t screenMask, uint16_t cursorMask);
    // The wheel counter of the drivers that have one: the notches turned since the last
    // call (positive towards the user), then cleared.
    int wheelMotion();
    // The presses ignored for lying outside the limits since the last call, then cleared:
    // a wait for any click may still end on one.
    uint16_t takeIgnoredPresses();

    bool present() const { return available_; }
    // The buttons down now (bit 0 left, bit 1 right), for the backend: not a program query.
    uint16_t buttonsDown() const { return buttons_; }
    bool pointerVisible() const { return available_ && showCounter_ >= 0; }
    int pointerRow() const { return y_ / MOUSE_UNITS_PER_CELL; }
    int pointerColumn() const { return x_ / MOUSE_UNITS_PER_CELL; }
    // The cell word shown at the pointer for the given underlying cell word.
    uint16_t pointerCell(uint16_t underlying) const {
        return static_cast<uint16_t>((underlying & screenMask_) ^ cursorMask_);
    }

private:
    void clamp();
    bool reportedInside() const;
    void noteQuery() const {
        if (queryObserver_) queryObserver_();
    }

    bool available_ = false;
    int showCounter_ = -1;
    int x_ = 0;
    int y_ = 0;
    int reportedRow_ = 12;  // the cell the terminal last reported, before the limits
    int reportedColumn_ = 40;
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
    uint16_t buttons_ = 0;
    uint16_t pressCount_[MOUSE_BUTTONS] = {};
    int wheel_ = 0;
    uint16_t ignoredPresses_ = 0;
    int pressX_[MOUSE_BUTTONS] = {};
    int pressY_[MOUSE_BUTTONS] = {};
    uint16_t screenMask_ = 0x77FF;
    uint16_t cursorMask_ = 0x7700;
    std::function<void()> queryObserver_;
};

}  // namespace kd
