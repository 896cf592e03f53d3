// The program's start, its menu bar ring and its end, driven through the whole program.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace kd::test {
namespace {

TEST_F(ShellSession, TitleWaitsForAKeyThenTheMainScreenFollows) {
    Session s(dir);
    s.start();
    EXPECT_SCREEN_TEXT(s, 22, 55, " Press a key ");
    EXPECT_SCREEN_ATTR(s, 22, 55, DEFAULT_CURSOR);
    // 0xB1 is the medium shade block of code page 437; the monochrome test below expects a blank
    // in this same corner cell.
    EXPECT_EQ(s.charAt(0, 0), 0xB1) << "a colour display shades the title's background\n" << s.dump();
    EXPECT_SCREEN_TEXT(s, 17, 42, "(tm)");
    EXPECT_SCREEN_TEXT(s, 1, 59, "Kordane V6.4");
    EXPECT_TRUE(s.running());
    // The title is still up and the program still running here; one plain letter is enough to
    // leave it, and the main screen must then show without a further key.
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    EXPECT_SCREEN_ATTR(s, 3, 17, DEFAULT_HIGHLIGHT);  // the V of View
}

TEST_F(ShellSession, MonochromeDisplayHasAnUnshadedTitleAndItsOwnSettingsFile) {
    Session s(programOptions(dir, DisplayType::monochrome));
    s.start();
    ASSERT_SCREEN_TEXT(s, 22, 55, " Press a key ");
    EXPECT_EQ(s.charAt(0, 0), ' ') << s.dump();
    EXPECT_EQ(s.charAt(24, 79), ' ') << s.dump();
    s.press("Enter");
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(readBytes(dir / "kord6.mon").size(), size_t(SETTINGS_BYTES));
    EXPECT_FALSE(fs::exists(dir / "kord6.dat"));
}

TEST_F(ShellSession, WithoutPauseAtTitleTheProgramGoesStraightToTheMainScreen) {
    // Both 0 and 2 must skip the title, so the program may not treat every nonzero value as a
    // pause. No key is pressed before the check, so a title waiting for one would fail it.
    for (uint8_t pause : {uint8_t(0), uint8_t(2)}) {
        std::vector<uint8_t> bytes = defaultBytes();
        bytes[PAUSE_AT_TITLE_OFFSET] = pause;
        // The file has to stand before the session starts, since the settings read at the start
        // decide whether the title waits.
        writeBytes(dir / "kord6.dat", bytes);
        Session s(dir);
        s.start();
        EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS) << "pauseAtTitle " << int(pause);
    }
}

TEST_F(ShellSession, RightEightTimesComesBackToTheFirstPullDown) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("v");
    ASSERT_TRUE(shows(s, RING[0])) << s.dump();
    for (int step = 1; step <= 8; ++step) {
        s.press("Right");
        // Steps 1 to 7 expect RING[1] to RING[7]; step 8 gives 8 % 8 = 0, the View pull-down it
        // began with.
        const PullDownMark& expected = RING[step % 8];
        EXPECT_TRUE(shows(s, expected)) << "after Right " << step << " expected " << expected.name << "\n"
                                        << s.dump();
    }
    s.press("Esc");
    EXPECT_FALSE(shows(s, RING[0])) << s.dump();
    EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
}

TEST_F(ShellSession, LeftTravelsTheRingBackwards) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("v");
    s.press("Left");
    EXPECT_TRUE(shows(s, RING[7])) << "Left from View opens Quit\n" << s.dump();
    // The first Left wrapped from 0 to 7, so seven more presses walk from 6 down to 0 and end on
    // View again.
    for (int step = 6; step >= 0; --step) {
        s.press("Left");
        EXPECT_TRUE(shows(s, RING[step])) << "expected " << RING[step].name << "\n" << s.dump();
    }
    s.press("Esc");
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, FileBarWrapsBetweenItsFirstAndLastItems) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("f");
    ASSERT_TRUE(shows(s, RING[2])) << s.dump();
    // Columns 31 and 59 are both checked so that the bar is seen to span the item, not just its
    // first letter. Row 13 in the mark colour shows that the last item is not under the bar.
    EXPECT_SCREEN_ATTR(s, 7, 31, DEFAULT_HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 7, 59, DEFAULT_HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 13, 31, DEFAULT_MARK);
    s.press("Up");
    EXPECT_SCREEN_ATTR(s, 13, 31, DEFAULT_HIGHLIGHT);  // [Esc] Abort
    EXPECT_SCREEN_ATTR(s, 7, 31, DEFAULT_MARK);
    s.press("Down");
    EXPECT_SCREEN_ATTR(s, 7, 31, DEFAULT_HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 13, 31, DEFAULT_MARK);
    s.press("Esc");
}

TEST_F(ShellSession, EnterRightAfterOpeningQuitEndsTheProgramAndSavesTheSettings) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("Esc");
    ASSERT_TRUE(shows(s, RING[7])) << s.dump();
    EXPECT_SCREEN_TEXT(s, 7, 57, "       [Y]es");
    EXPECT_SCREEN_TEXT(s, 9, 57, "       [N]o");
    EXPECT_SCREEN_ATTR(s, 7, 57, DEFAULT_HIGHLIGHT);
    s.press("Enter");
    ASSERT_TRUE(s.finished()) << s.dump();
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(readBytes(dir / "kord6.dat"), defaultBytes());
    // The closing banner stands at row 4, column 7, the cursor below it.
    EXPECT_SCREEN_TEXT(s, 4, 7, "Kordane V6.4");
    EXPECT_SCREEN_ATTR(s, 4, 7, DEFAULT_HIGHLIGHT);
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.cursorColumn(), 7);
}

TEST_F(ShellSession, NoAndEscReturnToTheMainScreen) {
    Session s(dir);
    startOnMainScreen(s);
    // One session serves the three answers: each must lead back to the main screen, or the next q
    // would not open Quit again.
    for (const char* answer : {"n", "N", "Esc"}) {
        s.press("q");
        ASSERT_TRUE(shows(s, RING[7])) << s.dump();
        s.press(answer);
        EXPECT_TRUE(s.running()) << answer;
        EXPECT_FALSE(shows(s, RING[7])) << answer << "\n" << s.dump();
    }
    s.press("Esc");
    s.press("Down");
    s.press("Enter");  // Enter on [N]o
    EXPECT_TRUE(s.running());
    s.press("Esc");
    s.press("y");
    EXPECT_TRUE(s.finished());
}

TEST_F(ShellSession, ClearAtExitLeavesABlankScreenWithTheCursorAtTheTop) {
    std::vector<uint8_t> bytes = defaultBytes();
    bytes[215] = 1;  // clearAtExit
    writeBytes(dir / "kord6.dat", bytes);
    Session s(dir);
    startOnMainScreen(s);
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished());
    for (int row = 0; row < SCREEN_ROWS; ++row) EXPECT_EQ(s.rowText(row), std::string(80, ' ')) << s.dump();
    // Without clearAtExit the cursor ends at row 5, column 7, under the banner; here the banner is
    // gone too, so the cursor ends at the top left.
    EXPECT_EQ(s.cursorRow(), 0);
    EXPECT_EQ(s.cursorColumn(), 0);
}

TEST_F(ShellSession, AClickOnTheMenuBarOpensItsPullDown) {
    struct ClickCase {
        int column;
        int ring;
    };
    const ClickCase cases[] = {{16, 0}, {30, 1}, {33, 2}, {40, 3}, {50, 4}, {57, 5}, {62, 6}, {75, 7}};
    Session s(dir);
    startOnMainScreen(s);
    for (const ClickCase& c : cases) {
        s.click(3, c.column);
        EXPECT_TRUE(shows(s, RING[c.ring])) << "column " << c.column << " opens " << RING[c.ring].name << "\n"
                                            << s.dump();
        // Esc closes the pull-down so that the next click falls on the bare menu bar and has to
        // open its own.
        s.press("Esc");
        EXPECT_FALSE(shows(s, RING[c.ring])) << s.dump();
    }
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, ALeftClickOnThePrintPullDownsLastRowActsOnItsItem) {
    Session s(dir);
    startOnMainScreen(s);
    // Both rows lie under the Print pull-down, so their text is taken before it opens and compared
    // after it closes.
    const std::string row22 = s.rowText(22);
    const std::string row8 = s.rowText(8);
    s.press("p");
    ASSERT_TRUE(shows(s, RING[1])) << s.dump();
    EXPECT_SCREEN_ATTR(s, 8, 24, DEFAULT_HIGHLIGHT);  // the bar starts on [P]rint
    EXPECT_SCREEN_TEXT(s, 22, 25, "  [Esc]     Abort");
    // The bar is still on row 8 while the click is on row 22, so the row clicked must decide the
    // item. If the bar's item were taken, Print would be chosen instead of Abort.
    s.mouseDown(22, 40);
    EXPECT_TRUE(shows(s, RING[1])) << "nothing happens before the button is released\n" << s.dump();
    s.mouseUp(22, 40);
    // [Esc] Abort: the menu closes with no choice and the main screen is as it was.
    EXPECT_FALSE(shows(s, RING[1])) << s.dump();
    EXPECT_EQ(s.rowText(22), row22) << s.dump();
    EXPECT_EQ(s.rowText(8), row8) << s.dump();
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, ARightClickInTheQuitPullDownAnswersNo) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("Esc");
    // Row 8 lies between [Y]es on row 7 and [N]o on row 9: the button itself gives the answer, not
    // the row under it.
    s.rightClick(8, 60);
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(shows(s, RING[7])) << s.dump();
    s.press("Esc");
    s.click(7, 60);  // row 7 is [Y]es
    EXPECT_TRUE(s.finished()) << s.dump();
}

}  // namespace
}  // namespace kd::test
