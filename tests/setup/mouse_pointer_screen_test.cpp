// The mouse pointer screen: its tables and frames, clicks that set the pointer's character
// and attribute, clicks that do nothing, and the ways out.
#include <gtest/gtest.h>

#include "setup/mouse_pointer_screen.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

using MousePointerScreen = SetupScreen;

uint16_t cellWord(uint8_t attribute, uint8_t character) {
    return static_cast<uint16_t>(attribute << 8 | character);
}

TEST_F(MousePointerScreen, ShowsTheTablesTheFramesAndTheSample) {
    Session& s = open(mousePointerScreen);
    EXPECT_SCREEN_TEXT(s, 2, 2, "Set mouse pointer.  Right button exits.        ║EXIT");
    EXPECT_SCREEN_TEXT(s, 3, 2, "Click on Attribute at right >>>");
    EXPECT_SCREEN_TEXT(s, 4, 2, "or on character desired below ↓");
    EXPECT_SCREEN_TEXT(s, 6, 2, "MOUSE POINTER >");
    EXPECT_SCREEN_TEXT(s, 1, 49, "╔════╗");
    EXPECT_SCREEN_TEXT(s, 3, 49, "╚════╝");
    EXPECT_SCREEN_TEXT(s, 5, 19, "╔═╗");
    EXPECT_SCREEN_TEXT(s, 7, 19, "╚═╝");
    EXPECT_EQ(s.charAt(6, 20), 0x08);
    EXPECT_SCREEN_ATTR(s, 6, 20, 0x4E);
    for (int code = 0; code < 256; ++code) {
        const int row = 8 + code / 16, column = 2 * (code % 16);
        ASSERT_EQ(s.charAt(row, column), code) << row << "," << column;
        ASSERT_EQ(s.attr(row, column), settings.normalColour);
        ASSERT_EQ(s.charAt(row, column + 1), ' ');
    }
    EXPECT_EQ(s.charAt(16, 75), '*');
    EXPECT_SCREEN_ATTR(s, 16, 75, 0xFF);
    EXPECT_SCREEN_ATTR(s, 0, 0, settings.normalColour);
    // The pointer is free over the whole screen, starting on row 12, column 40.
    EXPECT_EQ(s.console().mouse().state().x, 40 * 8);
    EXPECT_EQ(s.console().mouse().state().y, 12 * 8);
    s.mouseMove(24, 79);
    EXPECT_EQ(s.console().mouse().state().x, 79 * 8);
    EXPECT_EQ(s.console().mouse().state().y, 24 * 8);
}

TEST_F(MousePointerScreen, ClicksInTheTablesSetTheLookAtOnce) {
    Session& s = open(mousePointerScreen);
    s.click(12, 2);  // A
    EXPECT_EQ(settings.mousePointerChar, 'A');
    s.click(2, 61);
    EXPECT_EQ(settings.mousePointerAttr, 0x11);
    EXPECT_EQ(s.charAt(6, 20), 'A');
    EXPECT_SCREEN_ATTR(s, 6, 20, 0x11);
    EXPECT_EQ(s.shownCell(2, 61), cellWord(0x11, 'A'));  // the pointer shows its new look
    s.click(12, 3);                                      // just right of A: a blank
    EXPECT_EQ(settings.mousePointerChar, ' ');
    s.click(23, 30);
    EXPECT_EQ(settings.mousePointerChar, 0xFF);

    // Anywhere else nothing changes; a key other than Esc does nothing either.
    for (const CellPosition cell : {CellPosition{0, 10}, CellPosition{7, 10}, CellPosition{24, 10},
                                    CellPosition{10, 31}, CellPosition{10, 59}, CellPosition{17, 65},
                                    CellPosition{5, 77}, CellPosition{2, 49}, CellPosition{2, 54}})
        s.click(cell.row, cell.column);
    s.press("x");
    EXPECT_EQ(settings.mousePointerChar, 0xFF);
    EXPECT_EQ(settings.mousePointerAttr, 0x11);
    EXPECT_EQ(screenReturns(), 0);

    // EXIT: the screen closes at the press and waits for the release with the pointer back
    // where it was, in the box it had, keeping its new look.
    s.mouseDown(2, 53);
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    EXPECT_EQ(s.console().mouse().state().x, 2 * 8);
    EXPECT_EQ(s.console().mouse().state().y, 3 * 8);
    s.mouseUp(2, 53);
    EXPECT_EQ(screenReturns(), 1);
    s.mouseMove(0, 1);
    EXPECT_EQ(s.console().mouse().state().y, 3 * 8);
    EXPECT_EQ(s.shownCell(3, 1), cellWord(0x11, 0xFF));
}

// The palette's corners give attributes 0 and 255; the cells just outside it, and just
// outside the character table, change nothing.
TEST_F(MousePointerScreen, ThePalettesCornersAndTheCellsJustOutsideBothTables) {
    Session& s = open(mousePointerScreen);
    s.click(16, 75);
    EXPECT_EQ(settings.mousePointerAttr, 0xFF);
    s.click(1, 60);
    EXPECT_EQ(settings.mousePointerAttr, 0x00);
    s.click(1, 75);
    EXPECT_EQ(settings.mousePointerAttr, 0x0F);
    s.click(16, 60);
    EXPECT_EQ(settings.mousePointerAttr, 0xF0);
    s.click(12, 2);  // A
    ASSERT_EQ(settings.mousePointerChar, 'A');
    for (const CellPosition cell :
         {CellPosition{0, 60}, CellPosition{17, 75}, CellPosition{1, 59}, CellPosition{16, 76},
          CellPosition{7, 0}, CellPosition{24, 30}, CellPosition{23, 31}, CellPosition{8, 31}})
        s.click(cell.row, cell.column);
    EXPECT_EQ(settings.mousePointerAttr, 0xF0);
    EXPECT_EQ(settings.mousePointerChar, 'A');
    EXPECT_EQ(screenReturns(), 0);
    s.click(8, 0);  // the character table's first cell
    EXPECT_EQ(settings.mousePointerChar, s.charAt(8, 0));
}

TEST_F(MousePointerScreen, EscAndTheRightButtonLeave) {
    Session& s = open(mousePointerScreen);
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    s.press("a");
    s.rightClick(12, 2);
    EXPECT_EQ(screenReturns(), 2);
    EXPECT_EQ(settings.mousePointerChar, 0x08);
}

TEST_F(MousePointerScreen, WithoutAMouseShowsTheTablesAndLeavesWithEsc) {
    Session& s = open(mousePointerScreen, {}, MouseHardware::absent);
    EXPECT_SCREEN_TEXT(s, 6, 2, "MOUSE POINTER >");
    EXPECT_EQ(s.charAt(12, 2), 'A');
    s.press("Enter");
    EXPECT_EQ(screenReturns(), 0);
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(settings.mousePointerChar, 0x08);
    EXPECT_EQ(settings.mousePointerAttr, 0x4E);
}

}  // namespace
}  // namespace kd::test
