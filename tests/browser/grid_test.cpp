/*
 * Checks the page grid on a headless console: cursor moves, marks and the colours they choose,
 * tagging with its copy counts, and names read back from the screen. A fill runs down each column
 * of 19 rows (5 to 23) before it starts the next of the six columns, which stand 13 apart. Setting
 * a mark and painting a cell are separate steps, so tests that look at a single cell's colour call
 * paintCell after setCellMark or toggleTag. Cursor, copy counts, settings and console are shared
 * program state, which the fixture renews for each test.
 */
#include <gtest/gtest.h>

#include "browser/browser_reset.h"
#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "core/settings.h"
#include "grid_fixture.h"
#include "platform/console.h"
#include "platform/headless/headless_console.h"
#include "screen/screen_writer.h"

namespace kd::test {
namespace {

using Move = void (*)();

// One cursor move: the grid is filled with the given number of entries, the cursor is put on from,
// and move must leave it on to.
struct MoveCase {
    const char* name;
    int entries;
    GridCell from;
    Move move;
    GridCell to;
};

// With 114 entries every cell is filled. With 50, two columns are full (38 entries) and the third
// holds 12, so its last filled cell is row 16, column 27; the cases with 50 start near that edge.
TEST_F(GridTest, CursorMovesFollowTheirWrapRules) {
    const MoveCase cases[] = {
        {"down within a column", 114, {10, 14}, moveDown, {11, 14}},
        {"down from the bottom of a full column", 114, {23, 1}, moveDown, {5, 14}},
        {"down at the bottom of the last column stays", 114, {23, 66}, moveDown, {23, 66}},
        {"down onto an empty cell stays", 50, {16, 27}, moveDown, {16, 27}},
        {"right across a row", 114, {8, 27}, moveRight, {8, 40}},
        {"right from the last column wraps to the next row", 114, {5, 66}, moveRight, {6, 1}},
        {"right from the last cell of the page stays", 114, {23, 66}, moveRight, {23, 66}},
        {"right onto an empty cell lands on column 1 of the next row", 50, {20, 14}, moveRight, {21, 1}},
        {"left across a row", 114, {8, 40}, moveLeft, {8, 27}},
        {"left from column 1 wraps to the row above", 114, {6, 1}, moveLeft, {5, 66}},
        {"left at the top left stays", 114, {5, 1}, moveLeft, {5, 1}},
        {"left skips empty cells", 50, {20, 1}, moveLeft, {19, 14}},
        {"up within a column", 114, {9, 53}, moveUp, {8, 53}},
        {"up at row 5, column 1 stays", 114, {5, 1}, moveUp, {5, 1}},
        {"up at row 5 goes to the bottom of the previous column", 114, {5, 14}, moveUp, {23, 1}},
        {"up from the partial column's top", 50, {5, 27}, moveUp, {23, 14}},
        {"down in an empty grid stays", 0, {5, 1}, moveDown, {5, 1}},
        {"right in an empty grid stays", 0, {5, 1}, moveRight, {5, 1}},
        {"right from the only cell stays", 1, {5, 1}, moveRight, {5, 1}},
        // One step before each edge: the last row, the first row, the last and the first
        // column are reached, not wrapped past.
        {"down onto the last row", 114, {22, 27}, moveDown, {23, 27}},
        {"down onto the last row of the last column", 114, {22, 66}, moveDown, {23, 66}},
        {"up onto the first row", 114, {6, 40}, moveUp, {5, 40}},
        {"right onto the last column", 114, {12, 53}, moveRight, {12, 66}},
        {"right onto the last column of the last row", 114, {23, 53}, moveRight, {23, 66}},
        {"left onto the first column", 114, {12, 14}, moveLeft, {12, 1}},
        {"left onto the first cell", 114, {5, 14}, moveLeft, {5, 1}},
        {"down from the last row of a full column but the last", 114, {23, 53}, moveDown, {5, 66}},
        {"up from row 5 of the last column", 114, {5, 66}, moveUp, {23, 53}},
    };
    for (const MoveCase& c : cases) {
        // State and console are renewed for each case, since the cases differ in fill size: one
        // with 50, 1 or 0 entries must not meet cells left by a fill of 114.
        resetBrowser();
        installConsole(std::make_unique<HeadlessConsole>());
        fillGrid(c.entries);
        browserState().cursor = c.from;
        c.move();
        EXPECT_EQ(browserState().cursor.row, c.to.row) << c.name;
        EXPECT_EQ(browserState().cursor.column, c.to.column) << c.name;
    }
}

// The index runs across the rows, six to a row, while a fill runs down the columns: row 10, column
// 27 is 5 * 6 + 2 = 32. The second entry of a page stands at row 6, column 1 and so has index 6,
// not 1.
TEST_F(GridTest, CellIndexCountsAcrossTheRows) {
    EXPECT_EQ(cellIndex({5, 1}), 0);
    EXPECT_EQ(cellIndex({5, 66}), 5);
    EXPECT_EQ(cellIndex({6, 1}), 6);
    EXPECT_EQ(cellIndex({23, 66}), 113);
    EXPECT_EQ(cellIndex({10, 27}), 32);
}

// Tagging must not lose the fact that a file is dated today: the mark changes to a tagged form of
// its own, and untagging leads back to MARK_TODAY, not to the plain mark.
TEST_F(GridTest, TodayMarkTurnsIntoTaggedTodayAndBack) {
    fillGrid(3);
    const GridCell cell = cellOf(1);
    setCellMark(cell, MARK_TODAY);
    paintCell(cell, settings.normalColour);
    EXPECT_EQ(console().cellAttr(cell.row, cell.column), settings.todayColour);

    // A count other than 1 is put in first, so that the check below shows tagging to set the count
    // to 1 rather than to keep or raise it.
    copyCounts()[cellIndex(cell)] = 7;
    EXPECT_TRUE(toggleTag(cell));
    paintCell(cell, settings.normalColour);
    EXPECT_EQ(cellMark(cell), MARK_TAGGED_TODAY);  // ←
    // The colour is read at the last of the cell's 13 columns here and in its middle further down,
    // as the whole width has to be painted.
    EXPECT_EQ(console().cellAttr(cell.row, cell.column + 12), settings.markColour);
    EXPECT_EQ(copyCounts()[cellIndex(cell)], 1);

    EXPECT_FALSE(toggleTag(cell));
    paintCell(cell, settings.normalColour);
    EXPECT_EQ(cellMark(cell), MARK_TODAY);  // ²
    EXPECT_EQ(console().cellAttr(cell.row, cell.column + 5), settings.todayColour);
}

// toggleTag returns whether the cell is tagged afterwards, so a refusal and an untagging both give
// false; the mark has to be compared as well to tell them apart.
TEST_F(GridTest, DirectoriesDeletedAndEmptyCellsCannotBeTagged) {
    fillGrid(2);
    setCellMark(cellOf(0), MARK_DIRECTORY);
    setCellMark(cellOf(1), MARK_DELETED);
    EXPECT_FALSE(toggleTag(cellOf(0)));
    EXPECT_EQ(cellMark(cellOf(0)), MARK_DIRECTORY);
    EXPECT_FALSE(toggleTag(cellOf(1)));
    EXPECT_EQ(cellMark(cellOf(1)), MARK_DELETED);
    paintCell(cellOf(1), settings.normalColour);
    EXPECT_EQ(console().cellAttr(cellOf(1).row, cellOf(1).column), DELETED_COLOUR);

    // With two entries, cell 2 is the first empty one. A refused tag must leave its count alone
    // too, so the 4 has to survive.
    copyCounts()[cellIndex(cellOf(2))] = 4;
    const uint8_t before = cellMark(cellOf(2));
    EXPECT_FALSE(toggleTag(cellOf(2)));
    EXPECT_EQ(cellMark(cellOf(2)), before);
    EXPECT_EQ(copyCounts()[cellIndex(cellOf(2))], 4);
}

// The colour passed to paintCell overrides the tag's colour only when it is the cursor's; with the
// normal colour the mark decides again.
TEST_F(GridTest, CursorColourPaintsTheBarWhateverTheMark) {
    fillGrid(1);
    toggleTag(cellOf(0));
    paintCell(cellOf(0), settings.cursorColour);
    for (int column = 1; column <= 13; ++column)
        EXPECT_EQ(console().cellAttr(5, column), settings.cursorColour) << column;
    // The bar ends at column 13; column 14 belongs to the next cell and keeps the 0 of a screen
    // not yet painted.
    EXPECT_EQ(console().cellAttr(5, 14), 0);
    paintCell(cellOf(0), settings.normalColour);
    EXPECT_EQ(console().cellAttr(5, 1), settings.markColour);
}

// The name comes from the characters on the screen, not from a stored list, so text drawn over a
// cell changes what is read. The root's label must still give the plain name ".".
TEST_F(GridTest, RootLabelReadsBackAsDot) {
    fillGrid(1);
    screenState().attribute = settings.highlightColour;
    drawTextAt(5, 1, ".  ROOT    ");
    EXPECT_EQ(readCellName(cellOf(0)), ".");
    EXPECT_EQ(readCellName(cellOf(1)), "");
    fillGrid(12);
    EXPECT_EQ(readCellName(cellOf(11)), "F12");
}

// Each file cell is flipped by itself: the one tagged beforehand (entry 5) turns plain while the
// others become tagged, and the directory keeps its mark.
TEST_F(GridTest, TabTogglesEveryFileCellAndKeepsTheCursor) {
    fillGrid(30);
    setCellMark(cellOf(3), MARK_DIRECTORY);
    toggleTag(cellOf(5));
    browserState().cursor = cellOf(20);
    tagAllToggle();
    for (int i = 0; i < 30; ++i) {
        const uint8_t expected = i == 3 ? MARK_DIRECTORY : i == 5 ? MARK_PLAIN : MARK_TAGGED;
        EXPECT_EQ(cellMark(cellOf(i)), expected) << i;
    }
    // No paintCell comes before this check: tagAllToggle repaints the cells itself, the last
    // filled one included.
    EXPECT_EQ(console().cellAttr(cellOf(29).row, cellOf(29).column), settings.markColour);
    EXPECT_TRUE(cellEmpty(cellOf(30)));
    // Cell 30 lies just past the fill; a loop running one cell too far would write a character in
    // its last column.
    EXPECT_EQ(console().cellChar(cellOf(30).row, cellOf(30).column + 12), 0);
    EXPECT_EQ(browserState().cursor, cellOf(20));
}

// The search moves the cursor to the cell it finds. Entries 7 and 25 stand in different columns
// (row 12 of the first, row 11 of the second), so a walk across the rows would meet 25 first.
TEST_F(GridTest, FindNextTaggedWalksInFillOrderToTheLastCell) {
    fillGrid(40);
    toggleTag(cellOf(7));
    toggleTag(cellOf(25));
    browserState().cursor = cellOf(2);
    std::string name;
    std::string second;
    ASSERT_TRUE(findNextTagged(name, &second));
    EXPECT_EQ(browserState().cursor, cellOf(7));
    EXPECT_EQ(name, "F8");
    EXPECT_EQ(second, "F8");
    // A tag is taken off once it has been found, and the next search then goes on to entry 25,
    // whose name is F26 because names count from 1.
    toggleTag(cellOf(7));
    ASSERT_TRUE(findNextTagged(name));
    EXPECT_EQ(name, "F26");
    toggleTag(cellOf(25));
    // A search that finds nothing still moves the cursor: it ends on the last filled cell, entry
    // 39 of 40.
    EXPECT_FALSE(findNextTagged(name));
    EXPECT_EQ(browserState().cursor, cellOf(39));
}

}  // namespace
}  // namespace kd::test
