// The colour screen: its texts and palette, the picker's moves and edges, Enter storing the
// picked attribute into the kind chosen, and the kind carried to the next opening.
#include <gtest/gtest.h>

#include <string>

#include "setup/colour_screen.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

using ColourScreen = SetupScreen;

constexpr uint8_t PICKER_GLYPH = 0x08;

// Where the picker stands: its glyph, its marks on row 0 and column 59, the cursor.
void expectPickerAt(const Session& s, int row, int column) {
    EXPECT_EQ(s.charAt(row, column), PICKER_GLYPH) << s.dump();
    EXPECT_SCREEN_ATTR(s, row, column, (row - 1) * 16 + (column - 60));
    EXPECT_SCREEN_TEXT(s, 0, column, "▼");
    EXPECT_SCREEN_TEXT(s, row, 59, "►");
    EXPECT_SCREEN_ATTR(s, 0, column, settings.normalColour);
    EXPECT_SCREEN_TEXT(s, 1, 50, " Color: ");
    EXPECT_SCREEN_ATTR(s, 1, 50, (row - 1) * 16 + (column - 60));
    EXPECT_EQ(s.cursorRow(), row);
    EXPECT_EQ(s.cursorColumn(), column);
}

TEST_F(ColourScreen, ShowsTheInstructionsThePaletteAndThePicker) {
    Session& s = open(colourScreen, [] { settings.normalColour = 0x17; });
    const uint8_t text = 0x17;
    EXPECT_SCREEN_TEXT(s, 1, 1, "Pick one of these to change colors");
    EXPECT_SCREEN_TEXT(s, 2, 1, " ▼              ▼          ▼       ▼        ▼");
    EXPECT_SCREEN_TEXT(s, 4, 1, "[N]ormal text  [H]ilight  [M]ark  [T]oday  [C]ursor");
    EXPECT_SCREEN_TEXT(s, 6, 1, "Here is what your text will look like.");
    EXPECT_SCREEN_TEXT(s, 7, 1, "in NORMAL   text.");
    EXPECT_SCREEN_TEXT(s, 9, 1, "Cursor to the desired color attribute --->");
    EXPECT_SCREEN_TEXT(s, 10, 1, "then press [Enter].     [Esc] to leave.");
    EXPECT_SCREEN_TEXT(s, 2, 50, "NORMAL  ");
    for (int column : {2, 17, 28, 36, 45}) {
        EXPECT_SCREEN_ATTR(s, 4, column, settings.highlightColour);
        EXPECT_SCREEN_ATTR(s, 4, column + 1, text);
    }
    EXPECT_SCREEN_ATTR(s, 1, 1, text);
    EXPECT_SCREEN_ATTR(s, 7, 4, text);
    EXPECT_SCREEN_ATTR(s, 12, 10, text);  // the cleared screen
    // Every palette cell but the picker's: a star in its own attribute.
    for (int row = 1; row <= 16; ++row)
        for (int column = 60; column <= 75; ++column) {
            if (row == 1 && column == 60) continue;
            ASSERT_EQ(s.charAt(row, column), '*') << row << "," << column;
            ASSERT_EQ(s.attr(row, column), (row - 1) * 16 + (column - 60)) << row << "," << column;
        }
    expectPickerAt(s, 1, 60);
    const char* const labels[] = {"NORMAL  ", "HIGHLITE", "MARK    ", "TODAY   ", "CURSOR  "};
    const uint8_t colours[] = {text, settings.highlightColour, settings.markColour, settings.todayColour,
                               settings.cursorColour};
    for (int i = 0; i < 5; ++i) {
        EXPECT_SCREEN_TEXT(s, 18 + i, 60, labels[i]);
        EXPECT_SCREEN_ATTR(s, 18 + i, 60, colours[i]);
    }
    EXPECT_FALSE(s.console().mouse().pointerVisible());
    EXPECT_EQ(s.console().cursorShape(), CursorShape::underline);
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    EXPECT_TRUE(s.console().mouse().pointerVisible());
    EXPECT_EQ(s.console().cursorShape(), CursorShape::hidden);
}

TEST_F(ColourScreen, PickerMovesInsideThePaletteAndEnterStoresItsAttribute) {
    Session& s = open(colourScreen);
    s.press("Up");
    s.press("Left");
    expectPickerAt(s, 1, 60);
    s.press("Right");
    expectPickerAt(s, 1, 61);
    EXPECT_EQ(s.charAt(1, 60), '*');
    EXPECT_SCREEN_ATTR(s, 1, 60, 0x00);
    EXPECT_SCREEN_TEXT(s, 0, 60, " ");
    s.press("Down");
    expectPickerAt(s, 2, 61);
    EXPECT_SCREEN_TEXT(s, 1, 59, " ");
    s.press("Enter");
    EXPECT_EQ(settings.normalColour, 0x11);
    // Drawn again in the new colour, the picker where it was.
    EXPECT_SCREEN_ATTR(s, 1, 1, 0x11);
    EXPECT_SCREEN_ATTR(s, 12, 10, 0x11);
    EXPECT_SCREEN_ATTR(s, 18, 60, 0x11);
    expectPickerAt(s, 2, 61);

    for (int i = 0; i < 20; ++i) s.press("Right");
    expectPickerAt(s, 2, 75);
    for (int i = 0; i < 20; ++i) s.press("Down");
    expectPickerAt(s, 16, 75);
    s.press("x");
    expectPickerAt(s, 16, 75);

    // T picks the today colour, C the cursor colour.
    s.press("t");
    EXPECT_SCREEN_TEXT(s, 7, 4, "TODAY   ");
    EXPECT_SCREEN_TEXT(s, 2, 50, "TODAY   ");
    const uint8_t cursorBefore = settings.cursorColour;
    s.press("Enter");
    EXPECT_EQ(settings.todayColour, 0xFF);
    EXPECT_EQ(settings.cursorColour, cursorBefore);
    EXPECT_SCREEN_ATTR(s, 1, 1, 0xFF);  // the instructions are in the colour edited
    EXPECT_SCREEN_ATTR(s, 21, 60, 0xFF);
    s.press("Left");
    s.press("C");
    s.press("Enter");
    EXPECT_EQ(settings.cursorColour, 0xFE);
    EXPECT_EQ(settings.todayColour, 0xFF);
    EXPECT_EQ(settings.normalColour, 0x11);

    // The kind carries over to the next opening; the picker starts at the top left.
    s.rightClick(12, 40);
    EXPECT_EQ(screenReturns(), 1);
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 2, 50, "CURSOR  ");
    expectPickerAt(s, 1, 60);
}

// Normal text in black on black hides the instructions, but the keys still work, so the
// user can pick again.
TEST_F(ColourScreen, SameForegroundAndBackgroundKeepsTheScreenWorking) {
    Session& s = open(colourScreen);
    s.press("Enter");
    EXPECT_EQ(settings.normalColour, 0x00);
    EXPECT_SCREEN_ATTR(s, 1, 1, 0x00);
    s.press("Down");
    s.press("Right");
    s.press("Right");
    s.press("Right");
    s.press("Right");
    s.press("Right");
    s.press("Right");
    s.press("Right");
    s.press("Enter");
    EXPECT_EQ(settings.normalColour, 0x17);
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
}

}  // namespace
}  // namespace kd::test
