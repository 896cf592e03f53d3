/*
 * Checks the mouse layer against a simulated mouse and clock: a test sets up a fresh screen, acts
 * on the device through console().mouse(), calls the function under test, then compares
 * mouseState() or the device itself. The state is shared between tests, so a test begins with
 * freshScreen, and in the tables every case does. Button changes are looked for in mouseState()
 * only after readMouse or readPresses has run.
 */
#include "screen/mouse.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace kd::test {
namespace {

TEST(MouseRepeatDelay, PauseFollowsScrollSpeed) {
    // Below 100 the waits fit (100 - speed) / 5 rounded down, but at least one: 81 gives 19 / 5 =
    // 3, 80 gives 4 and 99 gives 1. From 100 up there is no wait.
    struct Case {
        int speed;
        int64_t hundredths;  // waited on the clock
    };
    // From 95 to 99 the pause is a few milliseconds, less than one tick of the clock, which
    // counts it as one hundredth.
    const Case cases[] = {
        {100, 0}, {255, 0}, {99, 1}, {95, 1}, {94, 1}, {90, 2}, {81, 3}, {80, 4}, {50, 10}, {1, 19}, {0, 20},
    };
    for (const Case& c : cases) {
        HeadlessConsole& h = freshScreen();
        settings.mouseScrollSpeed = uint8_t(c.speed);
        // The longer waits run through a change of second, minute and hour: speed 50 ends at
        // 6:00:00.08.
        h.clock().setTime({5, 59, 59, 98});  // just before an hour turns
        const int64_t start = h.clock().hundredthsSinceMidnight();
        mouseRepeatDelay();
        EXPECT_EQ(h.clock().hundredthsSinceMidnight() - start, c.hundredths) << "speed " << c.speed;
    }
}

TEST(MouseButtons, ReversedSwapsLeftAndRight) {
    struct Case {
        uint8_t reversed;
        int physical;
        bool wantLeft, wantRight;
    };
    const Case cases[] = {
        {0, MOUSE_LEFT, true, false},
        {0, MOUSE_RIGHT, false, true},
        {1, MOUSE_LEFT, false, true},
        {1, MOUSE_RIGHT, true, false},
    };
    for (const Case& c : cases) {
        freshScreen(DisplayType::colour, Mouse::present);
        settings.mouseReversed = c.reversed;
        console().mouse().button(c.physical, true);
        readMouse();
        EXPECT_EQ(mouseState().leftDown, c.wantLeft) << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().rightDown, c.wantRight) << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().anyDown, 1);

        console().mouse().button(c.physical, false);
        readMouse();
        EXPECT_EQ(mouseState().anyDown, 0);
        // readMouse tells what is held now, readPresses what was pressed since it was last asked,
        // so a click that is already over still shows here, with the same swap.
        readPresses();
        EXPECT_EQ(mouseState().leftDown, c.wantLeft) << "presses " << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().rightDown, c.wantRight) << "presses " << int(c.reversed) << "/" << c.physical;
        readPresses();
        EXPECT_EQ(mouseState().anyDown, 0) << "the press counters were not cleared";
    }
}

TEST(MouseButtons, NoMouseMeansNothingHappens) {
    freshScreen(DisplayType::colour, Mouse::absent);
    EXPECT_FALSE(resetMouse());
    console().mouse().button(MOUSE_LEFT, true);
    readMouse();
    readPresses();
    EXPECT_EQ(mouseState().anyDown, 0);
    mainPointerBox();
    EXPECT_FALSE(console().mouse().pointerVisible());
}

TEST(MousePointer, BoxHoldsThePointerAndPlacesItOneColumnIn) {
    freshScreen(DisplayType::colour, Mouse::present);
    // The arguments are left and right column, then top and bottom row. The pointer goes to the
    // top row, one column right of the left edge: 15 + 1 = 16.
    setPointerBox(15, 32, 6, 8);
    EXPECT_EQ(console().mouse().pointerRow(), 6);
    EXPECT_EQ(console().mouse().pointerColumn(), 16);
    EXPECT_TRUE(console().mouse().pointerVisible());
    // movedTo takes a row and a column. A move past the box stops at its edge, so row 20 becomes 8
    // and column 70 becomes 32.
    console().mouse().movedTo(20, 70);
    EXPECT_EQ(console().mouse().pointerRow(), 8);
    EXPECT_EQ(console().mouse().pointerColumn(), 32);
    console().mouse().movedTo(0, 0);
    EXPECT_EQ(console().mouse().pointerRow(), 6);
    EXPECT_EQ(console().mouse().pointerColumn(), 15);

    // The box is kept in driver units, eight to a cell: columns 1 to 78 and rows 3 to 24.
    mainPointerBox();
    EXPECT_EQ(mouseState().box.minX, 8);
    EXPECT_EQ(mouseState().box.maxX, 78 * 8);
    EXPECT_EQ(mouseState().box.minY, 24);
    EXPECT_EQ(mouseState().box.maxY, 24 * 8);
    EXPECT_EQ(console().mouse().pointerRow(), 3);
    EXPECT_EQ(console().mouse().pointerColumn(), 2);
}

TEST(MousePointer, CellsAndDriverUnits) {
    freshScreen(DisplayType::colour, Mouse::present);
    cellToPointer(12, 40);
    EXPECT_EQ(mouseState().pointerX, 320);
    EXPECT_EQ(mouseState().pointerY, 96);
    movePointer();
    EXPECT_EQ(console().mouse().pointerRow(), 12);
    EXPECT_EQ(console().mouse().pointerColumn(), 40);
    // Converting back rounds up here: 317 / 8 is 39 and a part and 89 / 8 is 11 and a part, giving
    // column 40 and row 12.
    mouseState().pointerX = 317;
    mouseState().pointerY = 89;
    EXPECT_EQ(pointerCell().row, 12);
    EXPECT_EQ(pointerCell().column, 40);
}

TEST(MousePointer, ShapeComesFromTheSettings) {
    freshScreen(DisplayType::colour, Mouse::present);
    settings.mousePointerChar = 0x08;
    settings.mousePointerAttr = 0x4E;
    setPointerShape();
    // Nothing of the covered cell, 0x1F41, shows through: the attribute setting fills the high
    // byte and the character setting the low one.
    EXPECT_EQ(console().mouse().pointerCell(0x1F41), 0x4E08);
}

TEST(WaitKeyOrClick, ReturnsAtOnceWhileAButtonIsHeld) {
    freshScreen(DisplayType::colour, Mouse::present);
    console().mouse().button(MOUSE_LEFT, true);
    // The held button wins over the queued key, which must stay for the next reader.
    headless().queueKey('k');
    EXPECT_EQ(waitKeyOrClick(), 0);
    EXPECT_TRUE(console().keyWaiting()) << "the key was taken";
}

TEST(WaitKeyOrClick, ReturnsTheKeyAfterWaiting) {
    freshScreen(DisplayType::colour, Mouse::present);
    headless().queueKey(KEY_ENTER);
    EXPECT_EQ(waitKeyOrClick(), KEY_ENTER);
    EXPECT_TRUE(inputAllTaken());
}

TEST(WaitMouseRelease, WaitsUntilNoButtonIsDown) {
    freshScreen(DisplayType::colour, Mouse::present);
    console().mouse().button(MOUSE_LEFT, true);
    queueRelease(12, 40, MOUSE_LEFT);
    waitMouseRelease();
    EXPECT_TRUE(inputAllTaken());
    readMouse();
    EXPECT_EQ(mouseState().anyDown, 0);
}

}  // namespace
}  // namespace kd::test
