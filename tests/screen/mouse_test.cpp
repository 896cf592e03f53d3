#include "screen/mouse.h"

#include <gtest/gtest.h>

#include "fake_console.h"

namespace kd::test {
namespace {

TEST(MouseRepeatDelay, PauseFollowsScrollSpeed) {
    struct Case {
        int speed;
        long hundredths;  // waited on the clock
        int shortPauseMs; // -1: none
    };
    const Case cases[] = {
        {100, 0, -1}, {255, 0, -1}, {99, 0, 1}, {95, 0, 5}, {94, 1, -1},
        {90, 2, -1},  {81, 3, -1},  {80, 4, -1}, {50, 10, -1}, {1, 19, -1}, {0, 20, -1},
    };
    for (const Case& c : cases) {
        FakeConsole& fake = freshScreen();
        settings.mouseScrollSpeed = uint8_t(c.speed);
        fake.setClock(5 * 60 * 100 + 59 * 100 + 98);  // just before a minute turns
        const long start = fake.clock();
        mouseRepeatDelay();
        EXPECT_EQ(fake.clock() - start, c.hundredths) << "speed " << c.speed;
        if (c.shortPauseMs < 0) {
            EXPECT_TRUE(fake.timedIdleMs.empty()) << "speed " << c.speed;
        } else {
            ASSERT_EQ(fake.timedIdleMs.size(), 1u) << "speed " << c.speed;
            EXPECT_EQ(fake.timedIdleMs[0], c.shortPauseMs) << "speed " << c.speed;
        }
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
        freshScreen(DisplayType::colour, true);
        settings.mouseReversed = c.reversed;
        console().mouse().button(c.physical, true);
        readMouse();
        EXPECT_EQ(mouseState().leftDown, c.wantLeft) << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().rightDown, c.wantRight) << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().anyDown, 1);

        console().mouse().button(c.physical, false);
        readMouse();
        EXPECT_EQ(mouseState().anyDown, 0);
        readPresses();
        EXPECT_EQ(mouseState().leftDown, c.wantLeft) << "presses " << int(c.reversed) << "/" << c.physical;
        EXPECT_EQ(mouseState().rightDown, c.wantRight) << "presses " << int(c.reversed) << "/" << c.physical;
        readPresses();
        EXPECT_EQ(mouseState().anyDown, 0) << "the press counters were not cleared";
    }
}


TEST(MouseButtons, NoMouseMeansNothingHappens) {
    freshScreen(DisplayType::colour, false);
    EXPECT_FALSE(resetMouse());
    console().mouse().button(MOUSE_LEFT, true);
    readMouse();
    readPresses();
    EXPECT_EQ(mouseState().anyDown, 0);
    mainPointerBox();
    EXPECT_FALSE(console().mouse().pointerVisible());
}

TEST(MousePointer, BoxHoldsThePointerAndPlacesItOneColumnIn) {
    freshScreen(DisplayType::colour, true);
    setPointerBox(15, 32, 6, 8);
    EXPECT_EQ(console().mouse().pointerRow(), 6);
    EXPECT_EQ(console().mouse().pointerColumn(), 16);
    EXPECT_TRUE(console().mouse().pointerVisible());
    console().mouse().movedTo(20, 70);
    EXPECT_EQ(console().mouse().pointerRow(), 8);
    EXPECT_EQ(console().mouse().pointerColumn(), 32);
    console().mouse().movedTo(0, 0);
    EXPECT_EQ(console().mouse().pointerRow(), 6);
    EXPECT_EQ(console().mouse().pointerColumn(), 15);

    mainPointerBox();
    EXPECT_EQ(mouseState().box.minX, 8);
    EXPECT_EQ(mouseState().box.maxX, 78 * 8);
    EXPECT_EQ(mouseState().box.minY, 24);
    EXPECT_EQ(mouseState().box.maxY, 24 * 8);
    EXPECT_EQ(console().mouse().pointerRow(), 3);
    EXPECT_EQ(console().mouse().pointerColumn(), 2);
}

TEST(MousePointer, CellsAndDriverUnits) {
    freshScreen(DisplayType::colour, true);
    cellToPointer(12, 40);
    EXPECT_EQ(mouseState().pointerX, 320);
    EXPECT_EQ(mouseState().pointerY, 96);
    movePointer();
    EXPECT_EQ(console().mouse().pointerRow(), 12);
    EXPECT_EQ(console().mouse().pointerColumn(), 40);
    mouseState().pointerX = 317;
    mouseState().pointerY = 89;
    EXPECT_EQ(pointerCell().row, 12);
    EXPECT_EQ(pointerCell().column, 40);
}

TEST(MousePointer, ShapeComesFromTheSettings) {
    freshScreen(DisplayType::colour, true);
    settings.mousePointerChar = 0x08;
    settings.mousePointerAttr = 0x4E;
    setPointerShape();
    EXPECT_EQ(console().mouse().pointerCell(0x1F41), 0x4E08);
}

TEST(WaitKeyOrClick, ReturnsAtOnceWhileAButtonIsHeld) {
    FakeConsole& fake = freshScreen(DisplayType::colour, true);
    console().mouse().button(MOUSE_LEFT, true);
    fake.key('k');
    EXPECT_EQ(waitKeyOrClick(), 0);
    EXPECT_EQ(fake.idleCalls, 0);
    EXPECT_FALSE(fake.scriptDone()) << "the key was taken";
}

TEST(WaitKeyOrClick, ReturnsTheKeyAfterWaiting) {
    FakeConsole& fake = freshScreen(DisplayType::colour, true);
    fake.key(KEY_ENTER);
    EXPECT_EQ(waitKeyOrClick(), KEY_ENTER);
    EXPECT_EQ(fake.idleCalls, 1);
}

TEST(WaitMouseRelease, WaitsUntilNoButtonIsDown) {
    FakeConsole& fake = freshScreen(DisplayType::colour, true);
    console().mouse().button(MOUSE_LEFT, true);
    fake.release(MOUSE_LEFT);
    waitMouseRelease();
    EXPECT_TRUE(fake.scriptDone());
    readMouse();
    EXPECT_EQ(mouseState().anyDown, 0);
}

}  // namespace
}  // namespace kd::test
