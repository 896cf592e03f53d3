// The mouse driver's state as the program sees it through functions 0-0Ah.
#include <gtest/gtest.h>

#include "platform/mouse_driver.h"

namespace kd {
namespace {

MouseDriver presentDriver() {
    MouseDriver driver;
    driver.setAvailable(true);
    int buttons = 0;
    driver.reset(&buttons);
    return driver;
}

TEST(MouseDriver, ResetReportsPresenceCentresAndHidesThePointer) {
    MouseDriver absent;
    int buttons = -1;
    EXPECT_FALSE(absent.reset(&buttons));
    EXPECT_EQ(buttons, 0);

    MouseDriver driver;
    driver.setAvailable(true);
    driver.setHorizontalLimits(16, 32);
    driver.show();
    driver.movedTo(3, 3);
    driver.button(MOUSE_LEFT, true);
    EXPECT_TRUE(driver.reset(&buttons));
    EXPECT_EQ(buttons, 2);
    const MouseButtonsAndPosition state = driver.state();
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.x, 320);
    EXPECT_EQ(state.y, 96);
    EXPECT_FALSE(driver.pointerVisible());  // counter back at -1
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
    driver.movedTo(0, 79);  // the limits are the whole screen again
    EXPECT_EQ(driver.state().x, 79 * 8);
}

TEST(MouseDriver, ShowHideCounterNeverGoesAboveZero) {
    MouseDriver driver = presentDriver();
    EXPECT_FALSE(driver.pointerVisible());
    driver.show();
    EXPECT_TRUE(driver.pointerVisible());
    driver.show();  // at most 0: one hide hides it again
    driver.hide();
    EXPECT_FALSE(driver.pointerVisible());
    driver.hide();
    driver.show();  // -2 -> -1: still hidden
    EXPECT_FALSE(driver.pointerVisible());
    driver.show();
    EXPECT_TRUE(driver.pointerVisible());
}

TEST(MouseDriver, PointerIsNeverShownWithoutAMouse) {
    MouseDriver driver;
    driver.reset(nullptr);
    driver.show();
    EXPECT_FALSE(driver.pointerVisible());
}

TEST(MouseDriver, LimitsClampThePointerInCellUnits) {
    struct Case {
        const char* name;
        int minX, maxX, minY, maxY;  // driver units
        int row, column;             // where the terminal reports the pointer
        int x, y;                    // where the driver holds it
    };
    const Case cases[] = {
        {"inside", 8, 624, 24, 192, 10, 20, 160, 80},
        {"left of the box", 8, 624, 24, 192, 10, 0, 8, 80},
        {"right of the box", 8, 624, 24, 192, 10, 79, 624, 80},
        {"above the box", 8, 624, 24, 192, 0, 20, 160, 24},
        {"below the box", 8, 624, 24, 192, 24, 20, 160, 192},
        {"limits given high to low", 624, 8, 192, 24, 24, 79, 624, 192},
        {"limit not on a cell edge", 13, 620, 20, 190, 0, 0, 16, 24},
        {"one cell", 448, 448, 56, 56, 0, 0, 448, 56},
    };
    for (const Case& c : cases) {
        MouseDriver driver = presentDriver();
        driver.setHorizontalLimits(c.minX, c.maxX);
        driver.setVerticalLimits(c.minY, c.maxY);
        driver.movedTo(c.row, c.column);
        const MouseButtonsAndPosition state = driver.state();
        EXPECT_EQ(state.x, c.x) << c.name;
        EXPECT_EQ(state.y, c.y) << c.name;
        EXPECT_EQ(driver.pointerColumn(), c.x / 8) << c.name;
        EXPECT_EQ(driver.pointerRow(), c.y / 8) << c.name;
    }
}

TEST(MouseDriver, SettingLimitsMovesAPointerOutsideThemInside) {
    MouseDriver driver = presentDriver();
    driver.movedTo(24, 79);
    driver.setHorizontalLimits(8, 8 * 78);
    driver.setVerticalLimits(8 * 3, 8 * 24);
    EXPECT_EQ(driver.state().x, 8 * 78);
    driver.setVerticalLimits(8 * 7, 8 * 9);
    EXPECT_EQ(driver.state().y, 8 * 9);
    driver.setPosition(0, 0);  // function 4 is clamped too
    EXPECT_EQ(driver.state().x, 8);
    EXPECT_EQ(driver.state().y, 8 * 7);
    driver.setPosition(8 * 13 + 5, 8 * 8 + 7);  // and held on a cell
    EXPECT_EQ(driver.state().x, 8 * 13);
    EXPECT_EQ(driver.state().y, 8 * 8);
}

TEST(MouseDriver, PressCountersCountPressesAndAreClearedByReading) {
    MouseDriver driver = presentDriver();
    driver.movedTo(4, 10);
    driver.button(MOUSE_LEFT, true);
    driver.button(MOUSE_LEFT, true);  // still down: not a second press
    driver.button(MOUSE_LEFT, false);
    driver.movedTo(6, 12);
    driver.button(MOUSE_LEFT, true);
    driver.movedTo(8, 14);  // dragged after the press
    EXPECT_EQ(driver.state().buttons, 1);

    const MousePressInfo left = driver.pressInfo(MOUSE_LEFT);
    EXPECT_EQ(left.count, 2);
    EXPECT_EQ(left.buttons, 1);
    EXPECT_EQ(left.x, 12 * 8);  // where the last press happened
    EXPECT_EQ(left.y, 6 * 8);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 0);

    driver.button(MOUSE_RIGHT, true);
    EXPECT_EQ(driver.state().buttons, 3);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 1);
    driver.button(MOUSE_LEFT, false);
    driver.button(MOUSE_RIGHT, false);
    EXPECT_EQ(driver.state().buttons, 0);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
}

// A terminal reports presses anywhere in its window; the driver takes only those a PC's
// pointer could make, inside the limits and on the 80 x 25 screen, and counts the others
// apart.
TEST(MouseDriver, PressesOutsideTheLimitsOrTheScreenAreIgnored) {
    struct Case {
        const char* name;
        int row, column;  // where the terminal reports the press
        bool taken;
    };
    // The limits of a pull-down: columns 30-47, rows 4-11.
    const Case cases[] = {
        {"inside", 6, 35, true},
        {"on the box's corner", 4, 30, true},
        {"left of the box", 20, 5, false},
        {"right of the box", 6, 75, false},
        {"above the box", 1, 35, false},
        {"below the box", 12, 35, false},
        {"beyond column 79", 6, 100, false},
        {"beyond row 24", 30, 35, false},
    };
    for (const Case& c : cases) {
        MouseDriver driver = presentDriver();
        driver.setHorizontalLimits(30 * 8, 47 * 8);
        driver.setVerticalLimits(4 * 8, 11 * 8);
        driver.movedTo(c.row, c.column);
        driver.button(MOUSE_LEFT, true);
        EXPECT_EQ(driver.state().buttons, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(driver.takeIgnoredPresses(), c.taken ? 0 : 1) << c.name;
        driver.button(MOUSE_LEFT, false);
        EXPECT_EQ(driver.state().buttons, 0) << c.name;
    }
    // On the whole screen every cell of 80 x 25 is taken, and nothing beyond.
    MouseDriver driver = presentDriver();
    driver.setHorizontalLimits(0, 639);
    driver.setVerticalLimits(0, 199);
    driver.movedTo(24, 79);
    driver.button(MOUSE_RIGHT, true);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 1);
    driver.button(MOUSE_RIGHT, false);
    driver.movedTo(24, 80);
    driver.button(MOUSE_RIGHT, true);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 0);
}

TEST(MouseDriver, UnknownButtonsChangeNothing) {
    MouseDriver driver = presentDriver();
    driver.button(2, true);
    driver.button(-1, true);
    EXPECT_EQ(driver.state().buttons, 0);
    EXPECT_EQ(driver.pressInfo(2).count, 0);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
}

TEST(MouseDriver, TextPointerCellIsMaskedThenToggled) {
    struct Case {
        const char* name;
        uint16_t screenMask, cursorMask, underlying, shown;
    };
    const Case cases[] = {
        // The reset masks keep the character, drop the blink and bright bits and invert the
        // colours: grey on black shows black on grey.
        {"reset masks, 07", 0x77FF, 0x7700, 0x0741, 0x7041},
        {"reset masks, 1F", 0x77FF, 0x7700, 0x1F41, 0x6041},
        {"reset masks drop blink", 0x77FF, 0x7700, 0x8720, 0x7020},
        // The program's own shape: screen mask 0, the chosen character in the chosen colour
        // whatever was under it.
        {"fixed shape", 0x0000, 0x4FDB, 0x1F41, 0x4FDB},
        {"fixed shape on blank", 0x0000, 0x4FDB, 0x0000, 0x4FDB},
    };
    for (const Case& c : cases) {
        MouseDriver driver = presentDriver();
        driver.setTextPointer(c.screenMask, c.cursorMask);
        EXPECT_EQ(driver.pointerCell(c.underlying), c.shown) << c.name;
    }
    MouseDriver driver = presentDriver();
    driver.setTextPointer(0x0000, 0x4FDB);
    int buttons = 0;
    driver.reset(&buttons);  // reset restores the default shape
    EXPECT_EQ(driver.pointerCell(0x0741), 0x7041);
}

TEST(MouseDriver, QueriesTellTheObserverFirst) {
    MouseDriver driver = presentDriver();
    int queries = 0;
    driver.setQueryObserver([&] {
        ++queries;
        driver.button(MOUSE_LEFT, true);  // input taken by the backend before the answer
    });
    EXPECT_EQ(driver.state().buttons, 1);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 1);
    EXPECT_EQ(queries, 2);
    driver.pointerRow();  // the backend's own reads are not program queries
    EXPECT_EQ(queries, 2);
}

}  // namespace
}  // namespace kd
