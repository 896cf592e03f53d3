// The browser run on its own against the headless console: a full pass (scan, sort, home
// screen) and then browseLoop, turn after turn, with every command it hands back recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/page_grid.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/mouse.h"
#include "shell/command_loop.h"
#include "shell/program_state.h"
#include "support/screen_texts.h"
#include "support/session.h"

namespace kd::test {
namespace {

std::vector<int>& commands() {
    static std::vector<int> list;
    return list;
}

// Whether each command came with the request to print at once.
std::vector<bool>& printRequests() {
    static std::vector<bool> list;
    return list;
}

// The command loop's full pass, then the browser's turns, each command recorded instead of
// carried out.
int browserProgram() {
    resetMouse();
    setPointerShape();
    mainPointerBox();
    for (;;) {
        fullPass(PointerMemory::remember);
        for (;;) {
            commands().push_back(browseLoop());
            printRequests().push_back(loopSignals().printNowRequested);
            if (loopSignals().rescanRequested || loopSignals().redrawRequested) break;
        }
    }
}

class BrowserSession : public ::testing::Test {
protected:
    void SetUp() override {
        commands().clear();
        printRequests().clear();
        dir_ = makeTestDirectory(std::string("kd-browser-session-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        session_.reset();
        dos::setHostWorkingDirectory("");
        dos::resetDosState();
        std::filesystem::remove_all(dir_);
    }

    void makeFile(const std::string& name, const std::string& content = "x") {
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }

    // Starts the browser; before tells the program state what the test needs first.
    Session& start(const std::function<void()>& before = {}) {
        session_.reset();  // one program at a time on the one console
        SessionOptions options = programOptions(dir_);
        options.program = browserProgram;
        session_ = std::make_unique<Session>(std::move(options));
        if (before) before();
        session_->start();
        return *session_;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Session> session_;
};

// The mark position of the cell starting at column.
constexpr int markOf(int column) { return column + 12; }

TEST_F(BrowserSession, HomeScreenShowsNamesInTheirCellsAndTheStatusLine) {
    for (const char* name : {"BETA.TXT", "ALPHA.TXT", "GAMMA.DOC"}) makeFile(name);
    Session& s = start();
    EXPECT_SCREEN_TEXT(s, 0, 1, " KORDANE V6.4 ");
    EXPECT_SCREEN_ATTR(s, 0, 1, settings.markColour);
    EXPECT_SCREEN_TEXT(s, 5, 1, ".  ROOT    ");
    EXPECT_SCREEN_TEXT(s, 6, 1, "..          ┤");
    EXPECT_SCREEN_TEXT(s, 7, 1, "ALPHA.TXT   │");
    EXPECT_SCREEN_TEXT(s, 8, 1, "BETA.TXT    │");
    EXPECT_SCREEN_TEXT(s, 9, 1, "GAMMA.DOC   │");
    EXPECT_SCREEN_ATTR(s, 5, 1, settings.cursorColour);
    EXPECT_SCREEN_ATTR(s, 5, 13, settings.cursorColour);
    EXPECT_SCREEN_ATTR(s, 6, 1, settings.highlightColour);
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.normalColour);
    EXPECT_SCREEN_TEXT(s, 3, 0, "║L: 0  R:   80 ║" + std::string(MENU_BAR_WORDS));
    EXPECT_SCREEN_TEXT(s, 2, 3, ":Margins:");
    EXPECT_SCREEN_ATTR(s, 3, 17, settings.highlightColour);
    EXPECT_SCREEN_TEXT(s, 24, 0,
                       "INS║ Pmode: 0║ Header: OFF ║ All Tag Tog ║ IBM Box Graphics         ║ ☼ ♫ ◄ # §");
    EXPECT_SCREEN_ATTR(s, 24, 72, settings.cursorColour);     // sound on
    EXPECT_SCREEN_ATTR(s, 24, 74, settings.highlightColour);  // auto-advance off
    EXPECT_SCREEN_TEXT(s, 1, 2, "DIRECTORY ║");               // the cursor is on "."
    EXPECT_SCREEN_ATTR(s, 1, 2, 0x70);
}

// The whole program puts the mouse's text pointer on row 5, column 13 at start-up: the
// first cell's mark position shows the pointer, while the cell itself keeps the
// directory mark of the entry under the ".  ROOT    " label.
TEST_F(BrowserSession, StartPointerCoversTheFirstCellsMarkAndLeavesItUnchanged) {
    makeFile("A.TXT");
    Session s(dir_);
    s.start();
    s.press("a");  // past the title screen
    ASSERT_SCREEN_TEXT(s, 5, 1, ".  ROOT    ");
    const auto cellWord = [](uint8_t attribute, uint8_t character) {
        return static_cast<uint16_t>(attribute << 8 | character);
    };
    EXPECT_EQ(s.shownCell(5, 13), cellWord(settings.mousePointerAttr, settings.mousePointerChar)) << s.dump();
    EXPECT_EQ(s.charAt(5, 13), MARK_DIRECTORY) << s.dump();
    EXPECT_SCREEN_ATTR(s, 5, 13, settings.cursorColour);
    s.mouseMove(12, 40);
    EXPECT_EQ(s.shownCell(5, 13), cellWord(settings.cursorColour, MARK_DIRECTORY)) << s.dump();
    s.press("Down");
    EXPECT_EQ(s.shownCell(5, 13), cellWord(settings.highlightColour, MARK_DIRECTORY)) << s.dump();
    EXPECT_SCREEN_TEXT(s, 5, 1, ".  ROOT     ┤");
}

TEST_F(BrowserSession, SpaceTagsTheCursorFileAndTheTitleShowsItsCopies) {
    makeFile("A.TXT");
    makeFile("B.TXT");
    Session& s = start();
    s.press("Down");
    s.press("Down");
    EXPECT_SCREEN_TEXT(s, 7, 1, "A.TXT");
    s.press("Space");
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "◄");
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     1");
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.cursorColour);
    s.press("Down");
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.markColour);
    EXPECT_SCREEN_TEXT(s, 0, 1, " KORDANE V6.4 ");
    s.press("Up");
    s.press("Space");
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "│");
    EXPECT_TRUE(commands().empty());
    // A directory is never tagged.
    s.press("Up");
    s.press("Space");
    EXPECT_SCREEN_TEXT(s, 6, markOf(1), "┤");
}

TEST_F(BrowserSession, TabTogglesEveryFileAndLeavesWithoutACommand) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) makeFile(name);
    Session& s = start();
    s.press("Tab");
    EXPECT_SCREEN_TEXT(s, 6, markOf(1), "┤");
    for (int row = 7; row <= 9; ++row) EXPECT_SCREEN_TEXT(s, row, markOf(1), "◄");
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 0);
    s.press("Tab");
    for (int row = 7; row <= 9; ++row) EXPECT_SCREEN_TEXT(s, row, markOf(1), "│");
}

TEST_F(BrowserSession, RightButtonTagsAndAdvancesWhenAutoTagAdvanceIsOn) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) makeFile(name);
    Session& s = start();
    s.press("Alt-M");
    EXPECT_SCREEN_ATTR(s, 24, 74, settings.cursorColour);
    s.mouseDown(7, 5, MouseButton::right);
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "◄");
    EXPECT_EQ(s.console().mouse().pointerRow(), 8) << "the pointer follows while the button is down";
    s.mouseUp(7, 5, MouseButton::right);
    EXPECT_SCREEN_ATTR(s, 8, 1, settings.cursorColour);  // the cursor moved on
    // Space on the last entry toggles it and the cursor stays.
    s.press("Down");
    s.press("Space");
    EXPECT_SCREEN_TEXT(s, 9, markOf(1), "◄");
    EXPECT_SCREEN_ATTR(s, 9, 1, settings.cursorColour);
}

// With auto-advance on, one right press toggles the clicked cell once; only a button held
// past a click goes on, one cell a repeat pause, and the release (reported on the clicked
// cell, as terminals do) toggles nothing.
TEST_F(BrowserSession, RightPressWithAutoAdvanceTogglesTheClickedCellOnce) {
    struct Case {
        const char* name;
        int pausesHeld;  // the click's wait, then one a repeat
        std::vector<int> tagged;
    };
    const Case cases[] = {
        {"a click", 0, {9}},
        {"held past the click", 1, {9}},
        {"held for two repeats", 3, {9, 10, 11}},
    };
    for (const char* name : {"F1", "F2", "F3", "F4", "F5", "F6"}) makeFile(name);
    for (const Case& c : cases) {
        Session& s = start();
        s.press("Alt-M");
        s.mouseDown(9, 4, MouseButton::right);
        for (int i = 0; i < c.pausesHeld; ++i) s.expireTimeout();
        s.mouseUp(9, 4, MouseButton::right);
        for (int row = 7; row <= 12; ++row) {
            const bool tagged = std::find(c.tagged.begin(), c.tagged.end(), row) != c.tagged.end();
            EXPECT_EQ(s.charAt(row, markOf(1)), tagged ? MARK_TAGGED : MARK_PLAIN)
                << c.name << ": row " << row << "\n"
                << s.dump();
        }
    }
}

TEST_F(BrowserSession, RightButtonWithoutAutoAdvanceTogglesOnlyTheClickedCell) {
    for (const char* name : {"A.TXT", "B.TXT"}) makeFile(name);
    Session& s = start();
    s.rightClick(8, 20);  // right of the only column: the pointer's cell column is 14, empty
    EXPECT_SCREEN_TEXT(s, 8, markOf(1), "│");
    s.rightClick(8, 3);
    EXPECT_SCREEN_TEXT(s, 8, markOf(1), "◄");
    EXPECT_SCREEN_ATTR(s, 8, 1, settings.cursorColour);
}

TEST_F(BrowserSession, SecondLeftClickOnTheCursorCellLeavesWithEnter) {
    for (const char* name : {"A.TXT", "B.TXT"}) makeFile(name);
    Session& s = start();
    s.click(8, 4);
    EXPECT_SCREEN_ATTR(s, 8, 1, settings.cursorColour);
    EXPECT_TRUE(commands().empty());
    s.click(8, 10);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 0x0D);
}

TEST_F(BrowserSession, KeysHandTheirCommandsToTheCommandLoop) {
    makeFile("A.TXT");
    Session& s = start();
    const struct {
        const char* key;
        int command;
    } cases[] = {{"v", 'V'},  {"Q", 0x1B}, {"q", 0x1B},     {"Esc", 0x1B}, {"Enter", 0x0D},
                 {"F1", 'H'}, {"p", 'P'},  {"F10", 0x4400}, {"z", 'Z'}};
    for (const auto& c : cases) {
        commands().clear();
        s.press(c.key);
        ASSERT_EQ(commands().size(), 1u) << c.key;
        EXPECT_EQ(commands()[0], c.command) << c.key;
    }
    for (const auto& c : {std::pair{"Ctrl-P", 0x10}, std::pair{"Ctrl-R", 0x12}, std::pair{"Ctrl-X", 0x18}}) {
        commands().clear();
        printRequests().clear();
        s.press(c.first);
        ASSERT_EQ(commands().size(), 1u) << c.first;
        EXPECT_EQ(commands()[0], c.second) << c.first;
        EXPECT_EQ(printRequests()[0], c.second == 0x10) << c.first;
    }
    commands().clear();
    s.press("2");
    EXPECT_TRUE(commands().empty());
    EXPECT_SCREEN_TEXT(s, 24, 12, "2");
    s.click(24, 6);
    EXPECT_SCREEN_TEXT(s, 24, 12, "3");
    s.click(3, 70);  // "Quit" on the menu bar
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 0x1B);
}

TEST_F(BrowserSession, SwitchesFlipTheirSettingsAndGlyphs) {
    makeFile("A.TXT");
    Session& s = start();
    s.press("Down");
    s.press("Down");
    s.press("Alt-F");
    EXPECT_SCREEN_ATTR(s, 24, 70, settings.cursorColour);
    EXPECT_NE(settings.cursorColour & 0x80, 0);
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.cursorColour);
    s.press("Alt-S");
    EXPECT_EQ(settings.soundOff, 1);
    EXPECT_SCREEN_ATTR(s, 24, 72, settings.highlightColour);
    s.press("Ctrl-F");
    EXPECT_SCREEN_ATTR(s, 24, 78, settings.cursorColour);
    s.press("Alt-B");
    EXPECT_SCREEN_TEXT(s, 24, 43, "User Defined Box Graphics║");
    s.click(24, 50);
    EXPECT_SCREEN_TEXT(s, 24, 43, "IBM Box Graphics         ║");
    s.click(24, 20);
    EXPECT_SCREEN_TEXT(s, 24, 22, " ON  ");
    // "#" puts the copy count back to 1 and keeps the tag.
    s.press("Space");
    s.press("#");
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "◄");
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     1");
}

TEST_F(BrowserSession, InformationLineShowsNameSizeAndDate) {
    makeFile("SMALL.TXT", std::string(123, 'a'));
    makeFile("BIG.TXT", std::string(1234567, 'b'));
    std::tm written{};
    written.tm_year = 1992 - 1900;
    written.tm_mon = 11;
    written.tm_mday = 25;
    written.tm_hour = 22;
    written.tm_min = 5;
    written.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&written));
    std::filesystem::last_write_time(dir_ / "SMALL.TXT", std::filesystem::file_time_type::clock::now() +
                                                             (when - std::chrono::system_clock::now()));
    Session& s = start();
    s.press("Down");
    s.press("Down");  // BIG.TXT
    EXPECT_SCREEN_TEXT(s, 1, 1, "BIG.TXT");
    EXPECT_SCREEN_TEXT(s, 1, 19, "FILE SIZE: 1234567");
    EXPECT_SCREEN_ATTR(s, 1, 1, settings.highlightColour);
    EXPECT_SCREEN_TEXT(s, 1, 38, "║");
    s.press("Down");  // SMALL.TXT
    EXPECT_SCREEN_TEXT(s, 1, 1, "SMALL.TXT   ");
    EXPECT_SCREEN_TEXT(s, 1, 19, "FILE SIZE:    0123");
    EXPECT_SCREEN_TEXT(s, 1, 41, "Dec. 25 1992 10:05 PM");
    s.press("Alt-I");
    EXPECT_SCREEN_TEXT(s, 1, 1, "                                     ║");
}

TEST_F(BrowserSession, F8ShowsTheStatisticsWindowUntilAKey) {
    makeFile("TEXT.TXT", "first line\r\n  second\r\n  third\tab\r\n  fourth line\r\n\f  end\r\n");
    Session& s = start();
    s.press("Down");
    s.press("Down");
    s.press("F8");
    EXPECT_SCREEN_TEXT(s, 7, 27, "╔═TEXT.TXT");
    EXPECT_SCREEN_ATTR(s, 7, 29, settings.markColour);
    EXPECT_SCREEN_TEXT(s, 8, 28, " FORMFEEDS:    Yes ║");
    EXPECT_SCREEN_TEXT(s, 9, 28, " LEFT MARGIN:    2 ║");
    EXPECT_SCREEN_TEXT(s, 10, 28, " TABS:         Yes ║");
    EXPECT_SCREEN_TEXT(s, 11, 28, " LONGEST LINE:  12 ║");
    EXPECT_SCREEN_ATTR(s, 13, 48, settings.normalColour);
    s.press("Space");
    EXPECT_SCREEN_TEXT(s, 9, 27, "             ");
    EXPECT_SCREEN_TEXT(s, 7, 1, "TEXT.TXT    │");  // Space closed the window only
    s.click(24, 1);                                // "INS" on the status line
    EXPECT_SCREEN_TEXT(s, 9, 28, " LEFT MARGIN:    2 ║");
    s.click(12, 70);
    EXPECT_SCREEN_TEXT(s, 9, 27, "             ");
    EXPECT_SCREEN_TEXT(s, 24, 0, "INS║");
}

TEST_F(BrowserSession, CtrlXShowsTheNewSortLabelAndRescans) {
    for (const char* name : {"B.TXT", "A.DOC", "README"}) makeFile(name);
    Session& s = start();
    EXPECT_SCREEN_TEXT(s, 7, 1, "A.DOC");
    s.press("Ctrl-X");
    EXPECT_SCREEN_TEXT(s, 2, 31, "Extension sort on");
    EXPECT_SCREEN_TEXT(s, 7, 1, "README");
    EXPECT_SCREEN_TEXT(s, 8, 1, "A.DOC");
    EXPECT_SCREEN_TEXT(s, 9, 1, "B.TXT");
    s.press("Down");
    EXPECT_SCREEN_TEXT(s, 2, 0,
                       "╠══:Margins:═══╦═══════╦═══════╦══════╬═════════╦═════╦══════╦══════╦══════════╣");
    EXPECT_SCREEN_TEXT(s, 3, 0, "║L: 0  R:   80 ║" + std::string(MENU_BAR_WORDS));
}

TEST_F(BrowserSession, PageDownWithThreeHundredFiles) {
    for (int i = 1; i <= 298; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%03d.TXT", i);
        makeFile(name);
    }
    Session& s = start();
    EXPECT_SCREEN_TEXT(s, 4, 1, "[~Page Dn~]");
    EXPECT_SCREEN_TEXT(s, 23, 66, "N112.TXT");
    s.press("PageDown");
    EXPECT_SCREEN_TEXT(s, 5, 1, "N113.TXT");
    EXPECT_SCREEN_ATTR(s, 5, 1, settings.cursorColour);
    EXPECT_SCREEN_TEXT(s, 23, 66, "N226.TXT");
    s.press("End");
    EXPECT_SCREEN_ATTR(s, 23, 66, settings.cursorColour);
    s.pressKey(0x4737);  // keypad 7 with Num Lock on is still Home
    EXPECT_SCREEN_ATTR(s, 5, 1, settings.cursorColour);
    EXPECT_SCREEN_ATTR(s, 23, 66, settings.normalColour);
    s.pressKey(0x5133);  // keypad 3 is Page Down
    EXPECT_SCREEN_TEXT(s, 5, 1, "N227.TXT");
    EXPECT_SCREEN_TEXT(s, 19, 40, "N298.TXT");
    EXPECT_SCREEN_TEXT(s, 20, 40, "             ");
    s.click(4, 5);
    EXPECT_SCREEN_TEXT(s, 5, 1, ".  ROOT    ");
    EXPECT_SCREEN_TEXT(s, 7, 1, "N001.TXT");
}

TEST_F(BrowserSession, MouseOnTheFrameAndStatusLineActsByColumn) {
    for (const char* name : {"A.TXT", "B.TXT"}) makeFile(name);
    Session& s = start();
    s.press("Down");
    s.press("Down");  // the cursor on A.TXT, row 7
    // A right click on row 4 moves nothing and tags the cursor cell.
    s.rightClick(4, 30);
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "◄");
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.cursorColour);
    // The margins' part of the menu bar, rows 0 to 3, asks for the layout options as F2 does.
    s.click(3, 5);
    // Rows 0 to 2 lie outside the main screen's pointer box, where a PC's pointer never is:
    // a click there is ignored.
    s.click(1, 10);
    EXPECT_EQ(commands(), (std::vector<int>{0x3C00}));
    commands().clear();
    // The separators of the status line give no command and change nothing.
    for (int column : {3, 13, 27, 41, 69, 71, 73, 75, 77}) s.click(24, column);
    EXPECT_TRUE(commands().empty());
    EXPECT_SCREEN_TEXT(s, 24, 0,
                       "INS║ Pmode: 0║ Header: OFF ║ All Tag Tog ║ IBM Box Graphics         ║ ☼ ♫ ◄ # §");
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "◄");
    // "All Tag Tog" turns every tag over and the cursor stays.
    s.click(24, 34);
    EXPECT_SCREEN_TEXT(s, 7, markOf(1), "│");
    EXPECT_SCREEN_TEXT(s, 8, markOf(1), "◄");
    EXPECT_SCREEN_TEXT(s, 6, markOf(1), "┤");
    EXPECT_SCREEN_ATTR(s, 7, 1, settings.cursorColour);
    EXPECT_SCREEN_ATTR(s, 8, 1, settings.markColour);
    // The other menu words hand their letters over, as their keys do.
    const struct {
        int column;
        int command;
    } words[] = {{17, 'V'}, {26, 'P'}, {33, 'F'}, {42, 'X'}, {50, 'D'}, {57, 'S'}, {64, 'H'}};
    for (const auto& word : words) {
        commands().clear();
        s.click(3, word.column);
        ASSERT_EQ(commands().size(), 1u) << word.column;
        EXPECT_EQ(commands()[0], word.command) << word.column;
    }
}

TEST_F(BrowserSession, KeysThatStayAndInformationSwitch) {
    makeFile("A.TXT");
    Session& s = start();
    for (const char* key : {"Alt-I", "Shift-Tab", "F3"}) s.press(key);
    EXPECT_TRUE(commands().empty());
    // With the information line off, row 1 is plain up to the frame.
    EXPECT_SCREEN_TEXT(s, 1, 1, std::string(37, ' ') + "║" + std::string(40, ' '));
    EXPECT_SCREEN_ATTR(s, 1, 2, settings.normalColour);
    EXPECT_SCREEN_ATTR(s, 1, 70, settings.normalColour);
    s.press("Alt-I");
    EXPECT_SCREEN_TEXT(s, 1, 2, "DIRECTORY ║");
    EXPECT_SCREEN_ATTR(s, 1, 2, 0x70);
    EXPECT_SCREEN_ATTR(s, 1, 69, settings.markColour);  // the free space is back
    EXPECT_TRUE(commands().empty());
}

// Every column of the frame rows and the status line, text and colour, with the margins
// of compressed print.
TEST_F(BrowserSession, FrameRowsAndStatusLineColumnByColumn) {
    makeFile("A.TXT");
    Session& s = start([] {
        settings.compressOn = 1;
        settings.compressLeftMargin = 7;
        settings.compressRightMargin = 132;
        settings.lineNumbers = 1;
    });
    EXPECT_SCREEN_TEXT(s, 0, 0, "╔ KORDANE V6.4 ═══════C:\\");
    EXPECT_SCREEN_TEXT(s, 0, 79, "╗");
    EXPECT_SCREEN_TEXT(s, 1, 0, "║");
    EXPECT_SCREEN_TEXT(s, 1, 38, "║");
    EXPECT_SCREEN_TEXT(s, 1, 79, "║");
    EXPECT_SCREEN_TEXT(s, 2, 0,
                       "╠══:Margins:═══╦═══════╦═══════╦══════╬═════════╦═════╦══════╦══════╦══════════╣");
    EXPECT_SCREEN_TEXT(s, 3, 0, "║L: 7  R:  132 ║" + std::string(MENU_BAR_WORDS));
    EXPECT_SCREEN_TEXT(s, 4, 0,
                       "╚══════════════╩═══════╩═══════╩══════╩═════════╩═════╩══════╩══════╩══════════╝");
    EXPECT_SCREEN_TEXT(s, 24, 0,
                       "INS║ Pmode: 0║ Header: OFF ║ All Tag Tog ║ IBM Box Graphics         ║ ☼ ♫ ◄ # §");

    const auto expectRun = [&s](int row, int first, int last, uint8_t colour) {
        for (int column = first; column <= last; ++column) EXPECT_SCREEN_ATTR(s, row, column, colour);
    };
    expectRun(0, 0, 0, settings.normalColour);
    expectRun(0, 1, 14, settings.markColour);
    expectRun(0, 15, 21, settings.normalColour);
    expectRun(0, 22, 24, settings.markColour);  // "C:\"
    expectRun(0, 38, 38, settings.normalColour);
    expectRun(1, 38, 38, settings.normalColour);
    expectRun(1, 65, 68, settings.highlightColour);
    expectRun(1, 69, 76, settings.markColour);
    expectRun(1, 77, 78, settings.highlightColour);
    expectRun(2, 0, 2, settings.normalColour);
    expectRun(2, 3, 11, settings.todayColour);
    expectRun(2, 12, 79, settings.normalColour);
    // Compressed print: its margins in highlightColour.
    expectRun(3, 3, 4, settings.highlightColour);
    expectRun(3, 9, 13, settings.highlightColour);
    for (int column : {17, 25, 33, 40, 50, 56, 63, 70})
        EXPECT_SCREEN_ATTR(s, 3, column, settings.highlightColour);
    for (int column : {0, 1, 2, 14, 15, 16, 18, 26, 34, 41, 51, 57, 64, 71, 79})
        EXPECT_SCREEN_ATTR(s, 3, column, settings.normalColour);
    expectRun(4, 0, 79, settings.normalColour);
    // The status line: highlightColour but for the glyphs of the switches that are on.
    expectRun(24, 0, 69, settings.highlightColour);
    EXPECT_SCREEN_ATTR(s, 24, 70, settings.highlightColour);  // no blinking
    EXPECT_SCREEN_ATTR(s, 24, 72, settings.cursorColour);     // sound on
    EXPECT_SCREEN_ATTR(s, 24, 74, settings.highlightColour);  // no auto-advance
    EXPECT_SCREEN_ATTR(s, 24, 76, settings.cursorColour);     // line numbers on
    EXPECT_SCREEN_ATTR(s, 24, 78, settings.highlightColour);  // no filter
    for (int column : {71, 73, 75, 77, 79}) EXPECT_SCREEN_ATTR(s, 24, column, settings.highlightColour);
}

// Each key of the browser's table either stays in the browser (no command) or leaves
// with the code the table gives; a key whose screen another subsystem registers (set-up's
// F4, Alt-C, Alt-U, Ctrl-B, Ctrl-N) leaves with its command for the loop to run.
TEST_F(BrowserSession, EveryKeyStaysOrLeavesAsItsTableRowSays) {
    makeFile("A.TXT");
    Session& s = start();
    constexpr int STAYS = -1;
    // F2 and Alt-P leave with their own commands, whose screens the print subsystem opens.
    // F9, F10 and Ctrl-A leave with their commands, which the help screens register; Alt-A
    // (below) opens its summary over the browser and stays.
    const struct {
        const char* key;
        int leavesWith;
    } rows[] = {
        {"Right", STAYS},  {"Left", STAYS},   {"Up", STAYS},    {"Down", STAYS},  {"Home", STAYS},
        {"End", STAYS},    {"PageDown", 0},   {"F1", 'H'},      {"F2", 0x3C00},   {"F4", 0x3E00},
        {"F5", 0x3F00},    {"F9", 0x4300},    {"F10", 0x4400},  {"Alt-B", 0},     {"Alt-C", 0x2E00},
        {"Alt-D", 0x2000}, {"Alt-F", STAYS},  {"Alt-I", STAYS}, {"Alt-M", 0},     {"Alt-P", 0x1900},
        {"Alt-R", 0x1300}, {"Alt-U", 0x1600}, {"Alt-S", 0},     {"1", STAYS},     {"#", 0},
        {"Ctrl-A", 0x01},  {"Ctrl-B", 0x02},  {"Ctrl-F", 0},    {"Ctrl-N", 0x0E}, {"Ctrl-S", 0x13},
        {"Space", STAYS},  {"Tab", 0},        {"Esc", 0x1B},    {"Enter", 0x0D},  {"d", 'D'},
        {"x", 'X'},        {"Alt-Z", STAYS},
    };
    for (const auto& row : rows) {
        commands().clear();
        s.press(row.key);
        if (row.leavesWith == STAYS) {
            EXPECT_TRUE(commands().empty()) << row.key;
        } else {
            ASSERT_EQ(commands().size(), 1u) << row.key << "\n" << s.dump();
            EXPECT_EQ(commands()[0], row.leavesWith) << row.key;
        }
    }
    commands().clear();
    s.press("Alt-A");
    EXPECT_SCREEN_TEXT(s, 10, 14, "ALT-KEYS");
    s.press("Esc");
    EXPECT_TRUE(commands().empty()) << s.dump();
    // F8 leaves once its window has closed.
    s.press("F8");
    EXPECT_TRUE(commands().empty());
    s.press("Esc");
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 0);
}

TEST_F(BrowserSession, AltDSoundsTheErrorBeepFirst) {
    makeFile("A.TXT");
    Session& s = start();
    s.clearTones();
    s.press("Alt-D");
    EXPECT_FALSE(s.tones().empty());
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 0x2000) << "then the command of the file operations";
}

}  // namespace
}  // namespace kd::test
