/*
 * Checks the routines that write text, numbers and single cells into video memory, move the
 * cursor, and clear or scroll the current window. They share one screen state holding the row,
 * column, cell address, attribute and window, so a test sets those fields, calls a writer, then
 * reads back both the cells and the state. Several tests pin down where the parts of that state
 * part company, such as a cell address that advances while the row or column does not. Number
 * layout comes from a separate shared format that has to be set before the writer is called.
 */
#include "screen/screen_writer.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace kd::test {
namespace {

class ScreenWriterTest : public ::testing::Test {
protected:
    void SetUp() override { freshScreen(); }

    // Bound while the fixture is constructed, before SetUp runs, so screenState() must keep
    // returning the same object when the state is reset.
    ScreenState& s = screenState();
};

TEST_F(ScreenWriterTest, LineBreakReturnsToWindowLeftOnNextRow) {
    s.window.left = 2;
    s.attribute = 0x1E;
    // The carriage return moves to column 2, the window's left edge, not to column 10 where the
    // text began. CD fills columns 2 and 3, leaving both the state and the hardware cursor at
    // column 4.
    drawTextAt(5, 10, "AB\rCD");
    EXPECT_EQ(rowText(5, 10, 2), "AB") << screenDump();
    EXPECT_EQ(rowText(6, 2, 2), "CD") << screenDump();
    EXPECT_EQ(attrAt(6, 3), 0x1E);
    EXPECT_EQ(console().cursorRow(), 6);
    EXPECT_EQ(console().cursorColumn(), 4);
    EXPECT_EQ(s.row, 6);
    EXPECT_EQ(s.column, 4);
}

TEST_F(ScreenWriterTest, HighlightMarkupTakesNoCell) {
    s.attribute = 0x07;
    settings.highlightColour = 0x31;
    // Byte 0x01 puts only the next character in highlightColour and is not drawn itself: nine
    // bytes fill eight cells, and the attribute is back to 0x07 from column 2.
    drawTextAt(10, 0, "[\x01N]ormal");
    EXPECT_EQ(rowText(10, 0, 8), "[N]ormal") << screenDump();
    EXPECT_EQ(console().cellChar(10, 8), 0) << "a ninth cell was written";
    EXPECT_EQ(attrAt(10, 1), 0x31);
    for (int c : {0, 2, 3, 7}) EXPECT_EQ(attrAt(10, c), 0x07) << "column " << c;
    EXPECT_EQ(s.column, 8);
}

TEST_F(ScreenWriterTest, TildesAndControlGlyphsAreDrawnAsThemselves) {
    // Unlike 0x01 and the carriage return, bytes 0x02 and 0x1F have no effect on layout or colour
    // and take a cell each.
    drawTextAt(1, 0, "[~Esc~~]\x02\x1F");
    EXPECT_EQ(rowText(1, 0, 10), "[~Esc~~]☻▼");
}

TEST_F(ScreenWriterTest, TransparentSpacesKeepTheBarUnderThem) {
    for (int c = 0; c < 3; ++c) {
        console().video()[(4 * 80 + c) * 2] = '#';
        console().video()[(4 * 80 + c) * 2 + 1] = 0x4E;
    }
    s.attribute = 0x70;
    s.transparentSpaces = true;
    // The space leaves both bytes of its cell alone, so '#' and 0x4E survive in column 1, yet it
    // still advances the column.
    drawTextAt(4, 0, "A B");
    EXPECT_EQ(rowText(4, 0, 3), "A#B");
    EXPECT_EQ(attrAt(4, 0), 0x70);
    EXPECT_EQ(attrAt(4, 1), 0x4E);
    EXPECT_EQ(attrAt(4, 2), 0x70);
    EXPECT_EQ(s.column, 3);
}

TEST_F(ScreenWriterTest, LongTextRunsOnIntoTheNextRow) {
    // Cells follow one another in memory, so the text flows from column 79 into row 3. The state
    // does not wrap with it: the column counts on to 78 + 4 = 82 and the row stays 2.
    drawTextAt(2, 78, "WXYZ");
    EXPECT_EQ(rowText(2, 78, 2), "WX");
    EXPECT_EQ(rowText(3, 0, 2), "YZ");
    EXPECT_EQ(s.column, 82);
    EXPECT_EQ(s.row, 2);
}

TEST_F(ScreenWriterTest, WritesPastTheLastRowAreDropped) {
    fillPattern();
    const auto before = videoCopy();
    // Only columns 78 and 79 remain on the last row, so A and B are written and the other six
    // characters are dropped.
    drawTextAt(24, 78, "ABCDEFGH");
    // Row 30 lies wholly below the screen, so this write must be dropped as well.
    moveTo(30, 0);
    putCell('Q');
    auto after = videoCopy();
    EXPECT_EQ(rowText(24, 78, 2), "AB");
    // The two cells that were meant to change are set back in the copy, so one comparison proves
    // that nothing else did.
    after[(24 * 80 + 78) * 2] = before[(24 * 80 + 78) * 2];
    after[(24 * 80 + 79) * 2] = before[(24 * 80 + 79) * 2];
    after[(24 * 80 + 78) * 2 + 1] = before[(24 * 80 + 78) * 2 + 1];
    after[(24 * 80 + 79) * 2 + 1] = before[(24 * 80 + 79) * 2 + 1];
    EXPECT_EQ(after, before);
}

TEST_F(ScreenWriterTest, PutCellAdvancesTheCellButNotTheColumn) {
    s.attribute = 0x2A;
    moveTo(7, 7);
    putCell('x');
    putCell('y');
    EXPECT_EQ(rowText(7, 7, 2), "xy");
    EXPECT_EQ(attrAt(7, 8), 0x2A);
    EXPECT_EQ(s.column, 7);
    // Two bytes for each cell written: from (7 * 80 + 7) * 2 = 1134 to 1138, while the column
    // still says 7.
    EXPECT_EQ(s.cellAddress, (7 * 80 + 9) * 2);
}

TEST_F(ScreenWriterTest, NegativeRowIsPlacedAtRowZero) {
    s.row = -3;
    s.column = 12;
    // A row below zero is raised to zero in the state as well as on the hardware cursor; the
    // column is kept.
    placeCursor();
    EXPECT_EQ(s.row, 0);
    EXPECT_EQ(console().cursorRow(), 0);
    EXPECT_EQ(console().cursorColumn(), 12);
}

// A step past either end of a row goes on in the neighbouring row, except that stepping back from
// the top left stays put. The state, the hardware cursor and the cell address must agree after
// each step.
TEST_F(ScreenWriterTest, CursorMovesWrapBetweenRows) {
    struct Case {
        const char* name;
        int row, column;
        bool forward;
        int wantRow, wantColumn;
    };
    const Case cases[] = {
        {"back from column 0", 3, 0, false, 2, 79},   {"back at the top left stays", 0, 0, false, 0, 0},
        {"back inside a row", 3, 10, false, 3, 9},    {"forward after column 79", 3, 79, true, 4, 0},
        {"forward inside a row", 3, 10, true, 3, 11},
    };
    for (const Case& c : cases) {
        moveTo(c.row, c.column);
        // moveTo sets the state; this brings the hardware cursor to the same cell before the step.
        placeCursor();
        c.forward ? cursorForward() : cursorBack();
        EXPECT_EQ(s.row, c.wantRow) << c.name;
        EXPECT_EQ(s.column, c.wantColumn) << c.name;
        EXPECT_EQ(console().cursorRow(), c.wantRow) << c.name;
        EXPECT_EQ(console().cursorColumn(), c.wantColumn) << c.name;
        EXPECT_EQ(s.cellAddress, (c.wantRow * 80 + c.wantColumn) * 2) << c.name;
    }
}

TEST_F(ScreenWriterTest, ReadCellReadsAtTheHardwareCursor) {
    s.attribute = 0x5C;
    drawTextAt(9, 30, "Q");
    // Drawing left the cursor after the Q, at column 31, so it has to go back for readCell to find
    // the letter.
    console().setCursor(9, 30);
    const Cell cell = readCell();
    EXPECT_EQ(cell.character, 'Q');
    EXPECT_EQ(cell.attribute, 0x5C);
}

TEST_F(ScreenWriterTest, ClearWindowFillsOnlyTheWindow) {
    fillPattern();
    const auto before = videoCopy();
    s.window = {2, 3, 4, 6};
    s.attribute = 0x1F;
    clearWindow();
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const bool inside = r >= 2 && r <= 4 && c >= 3 && c <= 6;
            // Offset of the cell's character byte; its attribute is the byte after it.
            const int i = (r * 80 + c) * 2;
            if (inside) {
                EXPECT_EQ(console().video()[i], ' ');
                EXPECT_EQ(console().video()[i + 1], 0x1F);
            } else {
                // An assertion here stops at the first stray cell rather than reporting hundreds
                // of them.
                ASSERT_EQ(console().video()[i], before[i]) << r << "," << c;
                ASSERT_EQ(console().video()[i + 1], before[i + 1]) << r << "," << c;
            }
        }
    }
}

TEST_F(ScreenWriterTest, ClearScreenUsesPlainAttribute) {
    fillPattern();
    // A colour that must not appear: clearScreen uses 0x07 whatever the current attribute is.
    s.attribute = 0x4F;
    clearScreen();
    EXPECT_EQ(rowText(0), std::string(80, ' '));
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(attrAt(0, 0), 0x07);
    EXPECT_EQ(attrAt(24, 79), 0x07);
}

// The window spans columns 1 to 4, but only 1 to 3 move; the right-hand column keeps its
// characters and attributes in both directions.
TEST_F(ScreenWriterTest, ScrollsMoveLeftToRightMinusOne) {
    for (int r = 10; r <= 12; ++r) drawTextAt(r, 0, r == 10 ? "aaaaaa" : r == 11 ? "bbbbbb" : "cccccc");
    s.window = {10, 1, 12, 4};
    s.attribute = 0x30;
    scrollWindowUp();
    EXPECT_EQ(rowText(10, 0, 6), "abbbaa") << screenDump();
    EXPECT_EQ(rowText(11, 0, 6), "bcccbb");
    EXPECT_EQ(rowText(12, 0, 6), "c   cc");
    EXPECT_EQ(attrAt(12, 1), 0x30);
    EXPECT_EQ(attrAt(12, 4), 0x07);
    // Rows b and c return to their places, but the a cells scrolled off the top are gone, so row
    // 10 gets blanks in columns 1 to 3.
    scrollWindowDown();
    EXPECT_EQ(rowText(10, 0, 6), "a   aa");
    EXPECT_EQ(rowText(11, 0, 6), "bbbbbb");
    EXPECT_EQ(rowText(12, 0, 6),
              "ccccc"
              "c");
}

TEST_F(ScreenWriterTest, CursorShapes) {
    hideCursor();
    EXPECT_EQ(console().cursorShape(), CursorShape::hidden);
    showCursor();
    EXPECT_EQ(console().cursorShape(), CursorShape::underline);
}

// No fixture is needed, since each freshScreen call installs its own console and runs the
// detection again.
TEST(DetectVideo, SegmentAndStatusPortFollowTheDisplay) {
    freshScreen(DisplayType::monochrome);
    EXPECT_EQ(screenState().videoSegment, 0xB000);
    EXPECT_EQ(screenState().statusPort, 0x3BA);
    freshScreen(DisplayType::colour);
    EXPECT_EQ(screenState().videoSegment, 0xB800);
    EXPECT_EQ(screenState().statusPort, 0x3DA);
}

// Runs a number writer at row 0, column 0 and returns what it wrote.
std::string written(void (*writer)(uint16_t), uint16_t value, int cells = 6) {
    // Clearing first removes the previous case's digits, so the cells after a number read as
    // spaces.
    clearScreen();
    moveTo(0, 0);
    writer(value);
    return rowText(0, 0, cells);
}

// writeNumber uses four cells for widths 0 and 3 and caps large widths at five, while
// writeNumberField takes width 3 as it is and width 0 as five. With leadingZeroMode 2, writeNumber
// turns leading zeros into spaces, or into '0' when zeroFill is set, and a value of 0 becomes all
// spaces. writeNumber3 still shows the last 0.
TEST_F(ScreenWriterTest, NumberWriters) {
    struct Case {
        const char* name;
        void (*writer)(uint16_t);
        uint8_t width, zeroFill, leadingZeroMode;
        uint16_t value;
        const char* want;
    };
    // In the last case 123 / 10 leaves 12 for the first of two cells, and '0' + 12 is '<'; the
    // remainder gives the 3.
    const Case cases[] = {
        {"three of 0", writeNumber3, 0, 0, 0, 0, "  0   "},
        {"three of 7", writeNumber3, 0, 0, 0, 7, "  7   "},
        {"three of 66", writeNumber3, 0, 0, 0, 66, " 66   "},
        {"three of 255", writeNumber3, 0, 0, 0, 255, "255   "},
        {"three of 100", writeNumber3, 0, 0, 0, 100, "100   "},
        {"general width 3 is four", writeNumber, 3, 0, 2, 42, "  42  "},
        {"general width 0 is four", writeNumber, 0, 0, 2, 7, "   7  "},
        {"general width 1", writeNumber, 1, 0, 2, 7, "7     "},
        {"general width 2", writeNumber, 2, 0, 2, 42, "42    "},
        {"general width 5", writeNumber, 5, 0, 2, 65535, "65535 "},
        {"general width 9 is five", writeNumber, 9, 0, 2, 123, "  123 "},
        {"general zero suppressed", writeNumber, 4, 0, 2, 0, "      "},
        {"general zero filled", writeNumber, 4, 1, 2, 0, "0000  "},
        {"general zeros filled", writeNumber, 5, 1, 2, 42, "00042 "},
        {"general every digit", writeNumber, 4, 0, 0, 42, "0042  "},
        {"general every digit of 0", writeNumber, 2, 0, 1, 0, "00    "},
        {"field width 3 is three", writeNumberField, 3, 0, 0, 42, " 42   "},
        {"field of 0 is spaces", writeNumberField, 5, 0, 0, 0, "      "},
        {"field of 0 zero filled", writeNumberField, 2, 1, 0, 0, "00    "},
        {"field width 1", writeNumberField, 1, 0, 0, 5, "5     "},
        {"field width 0 is five", writeNumberField, 0, 0, 2, 301, "  301 "},
        {"field too narrow shows the quotient's glyph", writeNumberField, 2, 0, 0, 123, "<3    "},
    };
    for (const Case& c : cases) {
        // The format is shared state, so it is set for each case, in the order width, zeroFill,
        // leadingZeroMode.
        numberFormat() = {c.width, c.zeroFill, c.leadingZeroMode};
        EXPECT_EQ(written(c.writer, c.value), c.want) << c.name;
    }
}

// Unlike putCell, the number writers move the column along with the cell address, so a second
// number follows directly: three cells take column 10 to 13, three more to 16.
TEST_F(ScreenWriterTest, NumberWritersAdvanceColumnAndCell) {
    numberFormat() = {3, 0, 2};
    moveTo(5, 10);
    writeNumberField(9);
    EXPECT_EQ(s.column, 13);
    EXPECT_EQ(s.cellAddress, (5 * 80 + 13) * 2);
    s.attribute = 0x1B;
    writeNumber3(1);
    EXPECT_EQ(s.column, 16);
    EXPECT_EQ(attrAt(5, 15), 0x1B);
    EXPECT_EQ(rowText(5, 10, 6), "  9  1");
}

}  // namespace
}  // namespace kd::test
