/*
 * Checks the drawing of window frames, bars and the menu bar by reading characters and attributes
 * back from the console's cells. The drawing calls take their window and colours from global
 * state, so a test sets these first, then draws, then compares. Click columns are checked as a
 * pure mapping, with nothing drawn.
 */
#include "screen/frames.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/screen_texts.h"

namespace kd::test {
namespace {

class FramesTest : public ::testing::Test {
protected:
    // The window, settings and console are global, so a fresh screen keeps one test's values out
    // of the next.
    void SetUp() override { freshScreen(); }
};

TEST_F(FramesTest, FrameDrawsDoubleLinesOnTheBorderInTheAttribute) {
    // The order is top, left, bottom, right: rows 2 to 5, columns 5 to 9.
    screenState().window = {2, 5, 5, 9};
    screenState().attribute = 0x1E;
    drawFrame();
    EXPECT_EQ(rowText(2, 5, 5), "╔═══╗") << screenDump();
    EXPECT_EQ(rowText(3, 5, 5), "║   ║");
    // A line character takes three bytes in UTF-8, so this compares just the left border cell.
    EXPECT_EQ(rowText(4, 5, 5).substr(0, 3), "║");
    EXPECT_EQ(rowText(5, 5, 5), "╚═══╝");
    EXPECT_EQ(attrAt(2, 5), 0x1E);
    EXPECT_EQ(attrAt(5, 9), 0x1E);
    EXPECT_EQ(attrAt(3, 6), 0x00) << "the inside was touched";
}

TEST_F(FramesTest, PaintBarKeepsCharactersAndStopsBeforeTheRightColumn) {
    fillPattern();
    const auto before = videoCopy();
    screenState().window = {4, 10, 20, 20};
    paintBar(8, 0x31);
    for (int c = 0; c < 80; ++c) {
        const int i = (8 * 80 + c) * 2;
        EXPECT_EQ(console().video()[i], before[i]) << c;
        // The pattern's attributes in this row run from 139 to 218, so 0x31 (49) can only come
        // from the bar. Column 20, the window's right edge, stays unpainted.
        EXPECT_EQ(attrAt(8, c), c >= 10 && c <= 19 ? 0x31 : before[i + 1]) << c;
    }
}

TEST_F(FramesTest, PaintBarLeavesTheTopRowsAlone) {
    fillPattern();
    const auto before = videoCopy();
    // The window spans the whole screen, so its bounds cannot be what spares rows 0 to 3.
    screenState().window = {0, 0, 24, 79};
    for (int row : {0, 1, 2, 3}) paintBar(row, 0x31);
    EXPECT_EQ(videoCopy(), before);
    paintBar(4, 0x31);
    EXPECT_EQ(attrAt(4, 0), 0x31);
}

TEST_F(FramesTest, MenuBarLinesAndLetters) {
    settings.normalColour = 0x07;
    settings.highlightColour = 0x31;
    clearScreen();
    drawMenuBar();
    EXPECT_EQ(rowText(2), "╠══════════════╦═══════╦═══════╦══════╬═════════╦═════╦══════╦══════╦══════════╣")
        << screenDump();
    EXPECT_EQ(rowText(3), std::string("║L:    R:      ║") + test::MENU_BAR_WORDS);
    EXPECT_EQ(rowText(4), "╚══════════════╩═══════╩═══════╩══════╩═════════╩═════╩══════╩══════╩══════════╝");
    for (int c : {0, 15, 23, 31, 38, 48, 54, 61, 68, 79}) EXPECT_EQ(rowText(3, c, 1), "║") << c;
    const int letters[] = {17, 25, 33, 40, 50, 56, 63, 70};
    for (int c = 0; c < 80; ++c) {
        const bool letter = std::find(std::begin(letters), std::end(letters), c) != std::end(letters);
        EXPECT_EQ(attrAt(3, c), letter ? 0x31 : 0x07) << "column " << c;
    }
    EXPECT_EQ(std::string(1, char(console().cellChar(3, 17))) + char(console().cellChar(3, 70)), "VQ");
}

TEST_F(FramesTest, MenuBarClickColumns) {
    struct Span {
        int first, last;
        MenuBarCommand command;
        uint8_t letter;
    };
    // The spans cover all 80 columns without a gap. A divider belongs to the item on its right, as
    // 23 does to print, except that 15 stays with margins and 79 gives none.
    const Span spans[] = {
        {0, 15, MenuBarCommand::margins, 0},   {16, 22, MenuBarCommand::view, 'V'},
        {23, 30, MenuBarCommand::print, 'P'},  {31, 37, MenuBarCommand::file, 'F'},
        {38, 47, MenuBarCommand::xDrive, 'X'}, {48, 53, MenuBarCommand::dir, 'D'},
        {54, 60, MenuBarCommand::set, 'S'},    {61, 67, MenuBarCommand::help, 'H'},
        {68, 78, MenuBarCommand::quit, 'Q'},   {79, 79, MenuBarCommand::none, 0},
    };
    for (const Span& span : spans) {
        for (int c = span.first; c <= span.last; ++c) {
            EXPECT_EQ(menuBarCommandAt(c), span.command) << "column " << c;
            EXPECT_EQ(menuBarLetter(menuBarCommandAt(c)), span.letter) << "column " << c;
        }
    }
}

}  // namespace
}  // namespace kd::test
