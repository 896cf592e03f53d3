// The viewer's screen on the headless harness: a program draws a name in the browser's
// cursor cell, a key opens the viewer on it, and the screen is read back cell by cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewer_session.h"

namespace kd::test {
namespace {

TEST_F(ViewerSession, FirstScreenOfACorpusFileCellByCell) {
    const fs::path directory = fs::path(KORDANE_CORPUS_DIR) / "baseline";
    const fs::path file = directory / "us-constitution.txt";
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus file " << file;
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; lines.size() < 2 * TEXT_ROWS && std::getline(in, line);) lines.push_back(line);
    Session& s = startIn(directory);
    for (int row = 0; row < TEXT_ROWS; ++row) {
        std::string expected = lines[row];
        expected.resize(SCREEN_COLUMNS, ' ');
        ASSERT_EQ(s.rowText(row), expected) << "row " << row << "\n" << s.dump();
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(s.attr(row, column), settings.normalColour) << row << ", " << column;
    }
    EXPECT_SCREEN_TEXT(s, 24, 0, " us-cons...ion.txt " + std::string(LEGEND));  // the real name, cut
    EXPECT_SCREEN_ATTR(s, 24, 0, settings.markColour);
    EXPECT_SCREEN_ATTR(s, 24, 1, settings.markColour);
    EXPECT_SCREEN_ATTR(s, 24, 19, settings.highlightColour);
    EXPECT_SCREEN_ATTR(s, 24, 27, settings.markColour);  // a blank of the legend
    EXPECT_SCREEN_ATTR(s, 24, 79, settings.highlightColour);
    s.press("PageDown");
    for (int row = 0; row < TEXT_ROWS; ++row) {
        std::string expected = lines[TEXT_ROWS + row];
        expected.resize(SCREEN_COLUMNS, ' ');
        EXPECT_EQ(s.rowText(row), expected) << "row " << row << "\n" << s.dump();
    }
    s.press("Esc");
    expectRestored();
}

TEST_F(ViewerSession, KeysMoveByLineAndPageToTheEndsOfTheFile) {
    Session& s = viewBytes(numberedLines(100));
    expectTopLine(1);
    s.press("Down");
    expectTopLine(2);
    s.press("PageDown");
    expectTopLine(26);
    s.press("Up");
    expectTopLine(25);
    s.press("PageUp");
    expectTopLine(1);
    s.press("Up");  // on the first line: the start again
    expectTopLine(1);
    s.press("Down");
    s.press("Down");
    s.press("PageUp");  // fewer than 24 lines above: stops at the first
    expectTopLine(1);
    s.press("End");
    expectTopLine(78);
    EXPECT_SCREEN_TEXT(s, 22, 0, "line 100 ");
    EXPECT_EQ(s.rowText(23), std::string(80, ' '));
    s.press("Down");  // the end is on the screen: Down and Page Down do nothing
    s.press("PageDown");
    expectTopLine(78);
    s.press("Home");
    expectTopLine(1);
    s.press("Esc");
    expectRestored();
}

TEST_F(ViewerSession, PageDownOntoAShortLastPage) {
    struct Case {
        int lines;
        int top;  // after one Page Down
    };
    // 30 lines: the last page holds 6 line feeds, so the last full screen shows instead;
    // 40 lines: the last page holds 16 and stands, with blank rows below it.
    for (const Case c : {Case{30, 8}, Case{40, 25}}) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        Session& s = viewBytes(numberedLines(c.lines));
        s.press("PageDown");
        expectTopLine(c.top);
        EXPECT_SCREEN_TEXT(s, c.lines - c.top, 0, "line " + std::to_string(c.lines) + " ");
        for (int row = c.lines - c.top + 1; row < TEXT_ROWS; ++row)
            EXPECT_EQ(s.rowText(row), std::string(80, ' '));
        session_.reset();
    }
}

TEST_F(ViewerSession, SingleScreenModeIgnoresMovesButNotTheSwitches) {
    Session& s = viewBytes("one\ntwo\n\xC9\xCD\xBB\nlast\n");
    const std::string first = s.rowText(0);
    for (const char* key : {"Down", "PageDown", "End", "Up", "PageUp", "Home"}) {
        s.press(key);
        EXPECT_EQ(s.rowText(0), first) << key;
    }
    for (const int column : {30, 42, 46, 50, 65, 75}) {
        s.click(24, column);
        EXPECT_EQ(s.rowText(0), first) << "click at column " << column;
    }
    s.press("v");
    EXPECT_SCREEN_TEXT(s, 0, 0, "one◄ ");
    EXPECT_SCREEN_TEXT(s, 4, 0, " ");
    s.press("F2");
    EXPECT_SCREEN_TEXT(s, 2, 0, "+-+◄");
    s.press("F1");
    s.press("Alt-V");  // V by its scan code, whatever the shift state
    EXPECT_SCREEN_TEXT(s, 2, 0, "╔═╗ ");
    s.rightClick(24, 10);  // on the key bar: the pointer is held there
    expectRestored();
}

TEST_F(ViewerSession, SwitchesRedrawTheSameScreenInNormalMode) {
    Session& s = viewBytes(numberedLines(60));
    s.press("PageDown");
    s.press("v");
    EXPECT_SCREEN_TEXT(s, 0, 0, "line 25◄ ");
    s.press("v");
    EXPECT_SCREEN_TEXT(s, 0, 0, "line 25  ");
    s.press("Esc");
    s.press("Enter");  // the line-end switch outlives the viewing
    s.press("V");
    EXPECT_SCREEN_TEXT(s, 0, 0, "line 1◄");
}

TEST_F(ViewerSession, KeyBarZonesActByColumn) {
    struct Zone {
        int column;
        int topAfter;  // line on row 0 after a click, starting from line 30
    };
    const Zone zones[] = {{29, 6},
                          {39, 6},
                          {41, 29},
                          {43, 29},
                          {45, 31},
                          {47, 31},
                          {49, 54},
                          {59, 54},
                          {64, 1},
                          {71, 1},
                          {73, 178},
                          {77, 178},
                          {28, 30},
                          {40, 30},
                          {44, 30},
                          {60, 30},
                          // The columns just outside each zone: the legend's blanks do nothing.
                          {1, 30},
                          {18, 30},
                          {27, 30},
                          {48, 30},
                          {61, 30},
                          {63, 30},
                          {72, 30}};
    Session& s = viewBytes(numberedLines(200));
    for (const Zone& z : zones) {
        s.press("Home");
        for (int i = 0; i < 29; ++i) s.press("Down");
        expectTopLine(30);
        s.click(24, z.column);
        expectTopLine(z.topAfter);
        EXPECT_SCREEN_TEXT(s, 24, 19, LEGEND) << "column " << z.column;
    }
    s.click(24, 19);
    expectRestored();
}

// The Esc zone runs to column 26, the last cell of "[~Esc~~]".
TEST_F(ViewerSession, TheEscZonesLastColumnLeaves) {
    viewBytes(numberedLines(200)).click(24, 26);
    expectRestored();
}

TEST_F(ViewerSession, AHeldButtonRepeatsPacedByTheRepeatDelay) {
    Session& s = viewBytes(numberedLines(200));
    s.mouseDown(24, 46);  // [↓]: a line down, then one repeat delay
    expectTopLine(2);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::delay);
    s.advanceClock(4);  // one more repeat delay held (the default speed 80 gives 4)
    expectTopLine(3);
    s.advanceClock(4);
    expectTopLine(4);
    s.mouseUp(24, 46);
    expectTopLine(4);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
    s.mouseDown(24, 50);  // [Page Dn]: two repeat delays, then a page down
    EXPECT_EQ(s.waitingIn(), HeadlessWait::delay);
    expectTopLine(4);
    s.advanceClock(4);
    s.advanceClock(4);
    expectTopLine(28);
    s.mouseUp(24, 50);
    s.press("End");
    s.mouseDown(24, 46);  // at the end a held [↓] does nothing and waits for the release
    expectTopLine(178);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
    s.mouseUp(24, 46);
    s.rightClick(24, 46);
    expectRestored();
}

TEST_F(ViewerSession, SwappedButtonsSelectWithTheRightAndLeaveWithTheLeft) {
    Session& s = viewBytes(numberedLines(100));
    EXPECT_EQ(mouseState().box.minY, 24 * 8) << "the pointer is held on the key bar";
    EXPECT_EQ(mouseState().box.maxX, 77 * 8);
    settings.mouseReversed = 1;
    s.rightClick(24, 46);  // the physical right button acts as the left: [↓]
    expectTopLine(2);
    s.click(24, 46);  // the physical left button leaves
    expectRestored();
    const PointerBox box = mouseState().box;
    EXPECT_EQ(box.minX, 8) << "back in the main screen's box";
    EXPECT_EQ(box.maxX, 78 * 8);
    EXPECT_EQ(box.minY, 3 * 8);
    EXPECT_EQ(box.maxY, 24 * 8);
}

TEST_F(ViewerSession, TheWheelMovesThreeLinesANotchInNormalModeOnly) {
    Session& s = viewBytes(numberedLines(100));
    s.wheel(1);
    expectTopLine(4);
    s.wheel(2);
    expectTopLine(10);
    s.wheel(-1);
    expectTopLine(7);
    s.wheel(-5);  // Up's rules: the start of the file, then the start again
    expectTopLine(1);
    s.press("End");
    s.wheel(1);  // Down's rules: nothing once the end is on the screen
    expectTopLine(78);
    s.press("Esc");
    session_.reset();
    Session& single = viewBytes("one\ntwo\nthree\n");
    single.wheel(1);
    EXPECT_SCREEN_TEXT(single, 0, 0, "one ");
    single.press("Esc");
    expectRestored();
}

TEST_F(ViewerSession, AnEmptyFileShowsItsBoxBeepsAndLeaves) {
    std::ofstream(dir_ / "empty.txt");
    session_ = std::make_unique<Session>(viewerOptions(dir_));
    Session& s = *session_;
    s.start();
    before_ = screenCells();
    s.mouseDown(3, 3);  // a held button makes the pause wait for the test
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 12, 35, "EMPTY FILE!");
    EXPECT_SCREEN_ATTR(s, 12, 35, settings.normalColour);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::delay);
    EXPECT_FALSE(s.tones().empty());
    const int64_t start = s.console().clock().totalHundredths();
    s.mouseUp(3, 3);
    EXPECT_EQ(s.console().clock().totalHundredths() - start, 200) << "a pause of two seconds";
    expectRestored();
}

TEST_F(ViewerSession, AFileThatCannotBeOpenedLeavesAtOnce) {
    fs::create_directories(dir_ / "adir");
    std::ofstream(dir_ / "adir" / "x");
    session_ = std::make_unique<Session>(viewerOptions(dir_));
    Session& s = *session_;
    s.start();
    before_ = screenCells();
    // The name in the cursor cell is the directory's; a directory does not open as a file.
    s.press("Enter");
    EXPECT_TRUE(s.tones().empty());
    expectRestored();
}

TEST_F(ViewerSession, ScrollSpeedDialogKeepsOrStoresTheValue) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int stored;
        bool beeps;
    };
    const Case cases[] = {
        {"an empty entry keeps it", {"Enter"}, 80, false},
        {"Esc keeps it", {"4", "Esc"}, 80, false},
        {"55 is stored", {"5", "5", "Enter"}, 55, false},
        {"150 stores 100", {"1", "5", "0", "Enter"}, 100, false},
        {"0 is stored", {"0", "Enter"}, 0, false},
        {"a letter beeps and keeps it", {"4", "a", "Enter"}, 80, true},
    };
    std::ofstream(dir_ / "viewed.txt") << "x\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_ = std::make_unique<Session>(viewerOptions(dir_));
        Session& s = *session_;
        s.start();
        before_ = screenCells();
        s.press("Ctrl-S");
        EXPECT_SCREEN_TEXT(s, 10, 20, "╔═══════════════════════════════════════╗");
        EXPECT_SCREEN_TEXT(s, 11, 25, "Enter mouse scroll speed (0-100)");
        EXPECT_SCREEN_TEXT(s, 14, 25, "Set at:  80");
        EXPECT_EQ(s.cursorRow(), 12);
        EXPECT_EQ(s.cursorColumn(), 33);
        EXPECT_EQ(s.console().cursorShape(), CursorShape::underline);
        for (const std::string& key : c.keys) s.press(key);
        EXPECT_EQ(settings.mouseScrollSpeed, c.stored);
        EXPECT_EQ(!s.tones().empty(), c.beeps);
        EXPECT_EQ(s.console().cursorShape(), CursorShape::hidden);
        expectRestored();
        session_.reset();
    }
    session_ = std::make_unique<Session>(viewerOptions(dir_));
    session_->start();
    session_->press("Ctrl-S");
    session_->rightClick(12, 40);
    EXPECT_EQ(settings.mouseScrollSpeed, 80);
    EXPECT_SCREEN_TEXT(*session_, 0, 70, "LEFT");
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// A UTF-8 file (here marked by its byte-order mark, which takes no cell) shows its
// characters, one cell each: accents, box drawing, stand-ins, a bad sequence as "?" with
// its line feed kept; the key bar says the file is read as UTF-8. Line moves land on whole
// characters.
TEST_F(ViewerSession, AUtf8FileShowsItsCharactersOneCellEach) {
    const std::string text =
        "\xEF\xBB\xBF"
        "caf\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 na\xC3\xAFve\n"
        "\xE2\x94\x82\tx\xE2\x94\x82\n"
        "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 bad \xE2\x94\nnext\n" +
        numberedLines(40);
    Session& s = viewBytes(text);
    EXPECT_SCREEN_TEXT(s, 0, 0, "café ┌─┐ naïve   ");
    EXPECT_SCREEN_TEXT(s, 1, 0, "│       x│ ");
    EXPECT_SCREEN_TEXT(s, 2, 0, "\"quoted\" - bad ? ");
    EXPECT_SCREEN_TEXT(s, 3, 0, "next ");
    EXPECT_SCREEN_TEXT(s, 24, 0, " viewed.txt   UTF8 [");
    s.press("Down");
    EXPECT_SCREEN_TEXT(s, 0, 0, "│       x│ ");
    s.press("Up");
    EXPECT_SCREEN_TEXT(s, 0, 0, "café ┌─┐ naïve   ");
    s.press("Esc");
    expectRestored();
}

// Characters whose bytes straddle the window's 5,120-byte step and its 10,240-byte end
// show whole, going down to them and coming back up.
TEST_F(ViewerSession, Utf8CharactersAcrossTheWindowsStepsShowWhole) {
    // A byte-order mark, then lines of 80 bytes: line n (from 0) starts at 3 + 80 n.
    auto lineWithCharacterAt = [](int offsetInLine) {
        return std::string(offsetInLine, 'y') + "\xC3\xA9" + std::string(77 - offsetInLine, 'z') + "\n";
    };
    std::string text = "\xEF\xBB\xBF";
    for (int n = 0; n < 200; ++n) {
        if (n == 63)
            text += lineWithCharacterAt(5119 - (3 + 80 * 63));  // é at 5119-5120
        else if (n == 127)
            text += lineWithCharacterAt(10239 - (3 + 80 * 127));  // é at 10239-10240
        else
            text += std::string(79, 'a' + n % 26) + "\n";
    }
    const std::string step = std::string(5119 - (3 + 80 * 63), 'y') + "é";
    const std::string end = std::string(10239 - (3 + 80 * 127), 'y') + "é";
    Session& s = viewBytes(text);
    for (int i = 0; i < 63; ++i) s.press("Down");
    EXPECT_SCREEN_TEXT(s, 0, 0, step);
    for (int i = 0; i < 64; ++i) s.press("Down");
    EXPECT_SCREEN_TEXT(s, 0, 0, end);
    EXPECT_SCREEN_TEXT(s, 1, 0, std::string(79, 'a' + 128 % 26));
    for (int i = 0; i < 64; ++i) s.press("Up");
    EXPECT_SCREEN_TEXT(s, 0, 0, step);
    EXPECT_SCREEN_TEXT(s, 23, 0, std::string(79, 'a' + 86 % 26));
}

TEST_F(ViewerSession, ACodePage437FileShowsItsBytesAndNoReading) {
    Session& s = viewBytes("\xDA\xC4\xBF caf\x82\n\xB3 \xB3\n");
    EXPECT_SCREEN_TEXT(s, 0, 0, "┌─┐ café ");
    EXPECT_SCREEN_TEXT(s, 24, 0, " viewed.txt        [");
}

}  // namespace
}  // namespace kd::test
