/*
 * Checks the pull-down menus in two ways. The PullDownTest fixture queues keys on a headless
 * screen first and then calls runPullDown or PullDown::nextEvent, which use them up; the
 * PullDownMouse tests run the menu as the program of a MenuSession and click while it waits.
 * nextEvent reports one step at a time (bar moved, item chosen, left, handled, or a key for the
 * owner), while runPullDown goes on until the menu closes and returns the exit and item. The tests
 * share the global settings, screen and mouse state, so each case starts from a reset.
 */
#include "screen/pull_down.h"

#include <gtest/gtest.h>

#include "screen/frames.h"
#include "screen_fixture.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::test {
namespace {

// The three colours differ so that an attribute alone tells which part of a menu a cell belongs
// to: the frame is NORMAL, the bar's row HIGHLIGHT and the rest of the inside MENU.
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t HIGHLIGHT = 0x31;
constexpr uint8_t MENU = 0x1F;

// One pull-down as the design's table gives it.
struct Expected {
    const char* name;
    PullDownId id;
    int top, left, bottom, right;
    // The top frame line is open between the two joint columns, which hold the glyphs given here.
    // A joint on the window's own edge is a straight side, as in View at column 15; one further in
    // is a corner, as in File at column 31 in a window that starts at 30.
    int jointLeft;
    const char* jointLeftGlyph;
    int jointRight;
    const char* jointRightGlyph;
    int itemColumn;
    // Screen row and text of the lines inside the window. These are not always selectable items:
    // the first line of Quit is its question, and item 0 there is Yes on row 7.
    std::vector<std::pair<int, std::string>> items;
    int barRow;  // the row the bar starts on; 0 for none
};

// The menus hang side by side from one bar, so the right joint of an entry is the left joint of
// the next: View ends at 23 where Print begins, Print at 31 where File begins, and so on to Quit
// at 68. Moving one joint means changing both entries.
const std::vector<Expected>& table() {
    static const std::vector<Expected> rows = {
        {"View",
         PullDownId::view,
         4,
         15,
         10,
         32,
         15,
         "║",
         23,
         "╚",
         17,
         {{6, "[V]iew file"}, {8, "[Esc]  Abort"}},
         6},
        {"Print",
         PullDownId::print,
         4,
         23,
         23,
         64,
         23,
         "║",
         31,
         "╚",
         25,
         {{6, "  [R]edirect to file"},
          {8, "  [P]rint "},
          {10, "  [H]eader toggle "},
          {12, "  [ 0] [ 1] [ 2] [ 3]    Changes Pmode"},
          {14, "  [Alt-P] Preview # of Printed Pages"},
          {16, "  [F]ormfeed "},
          {18, "  [B]ox"},
          {20, "  [M]argins"},
          {22, "  [Esc]     Abort"}},
         8},
        {"File",
         PullDownId::file,
         4,
         30,
         15,
         60,
         31,
         "╝",
         38,
         "╚",
         31,
         {{7, "  [C]opy   tagged files"},
          {9, "  [M]ove   tagged files"},
          {11, "  [D]elete tagged files"},
          {13, "  [Esc]    Abort"}},
         7},
        {"X Drive", PullDownId::xDrive, 4, 32, 12, 55, 38, "╝", 48, "╚", 43, {}, 0},
        {"Dir",
         PullDownId::dir,
         4,
         45,
         10,
         70,
         48,
         "╝",
         54,
         "╚",
         48,
         {{6, "[D] change Dir"}, {8, "[Esc] Abort"}},
         6},
        {"Set",
         PullDownId::set,
         4,
         50,
         10,
         70,
         54,
         "╝",
         61,
         "╚",
         55,
         {{6, "[S]ettings "}, {8, "[Esc] Abort"}},
         6},
        {"Help",
         PullDownId::help,
         4,
         54,
         16,
         79,
         61,
         "╝",
         68,
         "╚",
         60,
         {{6, "[H]elp screen"},
          {8, "[A]lt-keys"},
          {10, "[C]trl-keys"},
          {12, "[M]ouse help"},
          {14, "[Esc]  Abort"}},
         6},
        {"Quit",
         PullDownId::quit,
         4,
         56,
         11,
         79,
         68,
         "╝",
         79,
         "║",
         57,
         {{5, "  Quit Kordane?"}, {7, "       [Y]es"}, {9, "       [N]o"}},
         7},
    };
    return rows;
}

class PullDownTest : public ::testing::Test {
protected:
    void SetUp() override { start(false); }

    // Separate from SetUp so that a loop can begin every case afresh and a test can start over
    // with a mouse. The colours are set after freshScreen and the pattern is drawn last, so a copy
    // of the screen taken after this call is what a closed menu must give back.
    void start(bool withMouse) {
        freshScreen(DisplayType::colour, withMouse ? Mouse::present : Mouse::absent);
        settings.normalColour = NORMAL;
        settings.highlightColour = HIGHLIGHT;
        settings.markColour = MENU;
        menuColour() = MENU;
        if (withMouse) mainPointerBox();
        fillPattern();
    }
};

// A headless session with a mouse whose program is body, run on the screen's fresh state
// with the test colours and a patterned screen; the test clicks while body waits.
class MenuSession {
public:
    // The program ends when body returns, so running() in a test means that the menu still waits
    // and finished() that it has closed. Bodies capture the test's variables by reference; declare
    // those before the MenuSession, so that they outlive it.
    explicit MenuSession(std::function<void()> body, uint8_t mouseReversed = 0)
        : session_(options(body, mouseReversed)) {
        session_.start();
    }
    Session& operator*() { return session_; }
    Session* operator->() { return &session_; }

private:
    // Static because it runs while session_ is still being built. The lambdas copy body and
    // mouseReversed, since the parameters are gone by the time the session calls them.
    static SessionOptions options(std::function<void()> body, uint8_t mouseReversed) {
        SessionOptions o;
        o.mouse = MouseHardware::present;
        o.reset = [mouseReversed] {
            resetProgramState();
            settings.normalColour = NORMAL;
            settings.highlightColour = HIGHLIGHT;
            settings.markColour = MENU;
            settings.mouseReversed = mouseReversed;
            menuColour() = MENU;
        };
        // Sets up the mouse before the pointer's shape and box, and the box before body runs: a
        // closing menu has to bring the main box back, and the MouseTable test checks that it
        // does.
        o.program = [body] {
            detectVideo();
            resetMouse();
            setPointerShape();
            mainPointerBox();
            fillPattern();
            body();
            return 0;
        };
        return o;
    }

    Session session_;
};

// Takes a string because a frame glyph is several bytes long in UTF-8, which rules out the
// std::string(n, char) constructor.
std::string repeat(const char* glyph, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
}

TEST_F(PullDownTest, EveryPullDownIsDrawnAsTheTableSays) {
    for (const Expected& e : table()) {
        start(false);
        // Taken between the pattern and the constructor, which draws the menu at once; both the
        // cells around the window and the whole screen after closing are compared with this copy.
        const auto before = videoCopy();
        PullDown menu(pullDownLayout(e.id));
        const int width = e.right - e.left + 1;
        const std::string dump = std::string(e.name) + screenDump();

        // Row 4: the top frame line opened by the joint.
        std::string top;
        // The joints are tested before the corners because they replace them where they share a
        // column. View gives a side at 15, spaces from 16 to 22, a corner at 23, line up to 31 and
        // the right corner at 32; File gives its left corner at 30, then the joint at 31.
        for (int c = e.left; c <= e.right; ++c) {
            if (c == e.jointLeft)
                top += e.jointLeftGlyph;
            else if (c == e.jointRight)
                top += e.jointRightGlyph;
            else if (c > e.jointLeft && c < e.jointRight)
                top += " ";
            else if (c == e.left)
                top += "╔";
            else if (c == e.right)
                top += "╗";
            else
                top += "═";
        }
        EXPECT_EQ(rowText(e.top, e.left, width), top) << dump;
        EXPECT_EQ(rowText(e.bottom, e.left, width), "╚" + repeat("═", width - 2) + "╝") << dump;
        for (int r = e.top + 1; r < e.bottom; ++r) {
            EXPECT_EQ(rowText(r, e.left, 1), "║") << e.name << " row " << r;
            EXPECT_EQ(rowText(r, e.right, 1), "║") << e.name << " row " << r;
        }
        // The item texts are plain ASCII, so their size in bytes is also their width in cells.
        for (const auto& [row, text] : e.items) {
            EXPECT_EQ(rowText(row, e.itemColumn, int(text.size())), text) << dump;
        }
        for (int r = e.top; r <= e.bottom; ++r) {
            for (int c = e.left; c <= e.right; ++c) {
                const bool border = r == e.top || r == e.bottom || c == e.left || c == e.right;
                // The frame comes first, so the bar stops short of it: in View, row 6 is HIGHLIGHT
                // from column 16 to 31 only. A barRow of 0 lies above every window and so matches
                // no row, which is how X Drive has no bar.
                const uint8_t want = border ? NORMAL : r == e.barRow ? HIGHLIGHT : MENU;
                ASSERT_EQ(attrAt(r, c), want) << e.name << " row " << r << " column " << c << dump;
            }
        }
        // Nothing outside the window changes.
        for (int r = 0; r < SCREEN_ROWS; ++r) {
            for (int c = 0; c < SCREEN_COLUMNS; ++c) {
                if (r >= e.top && r <= e.bottom && c >= e.left && c <= e.right) continue;
                const int i = (r * 80 + c) * 2;
                ASSERT_EQ(console().video()[i], before[i]) << e.name << " " << r << "," << c;
                ASSERT_EQ(console().video()[i + 1], before[i + 1]) << e.name << " " << r << "," << c;
            }
        }
        EXPECT_EQ(menuIndex().menu, e.id);
        // Closed by hand, so that the restored screen and the count of saved windows can be
        // checked inside the loop, before the next entry starts over.
        menu.close(PullDownExit::none);
        EXPECT_EQ(videoCopy(), before) << e.name << " was not restored" << screenDump();
        EXPECT_EQ(savedWindowCount(), 0);
    }
}

TEST_F(PullDownTest, ClosingGivesBackCursorAttributeAndWindow) {
    ScreenState& s = screenState();
    // Values unlike anything the menu would leave behind. s refers to the live state, so the
    // checks below read what closing put back.
    s.row = 9, s.column = 33, s.attribute = 0x5A, s.window = {1, 2, 3, 4};
    headless().queueKey(KEY_ESC);
    const PullDownResult r = runPullDown(PullDownId::dir);
    EXPECT_EQ(r.exit, PullDownExit::none);
    EXPECT_EQ(s.row, 9);
    EXPECT_EQ(s.column, 33);
    EXPECT_EQ(s.attribute, 0x5A);
    EXPECT_EQ(s.window.right, 4);
    // The test sets row and column but not this address; it has to follow from them: (9 * 80 + 33)
    // * 2 = 1506.
    EXPECT_EQ(s.cellAddress, (9 * 80 + 33) * 2);
}

// Keys fed to one pull-down, and what it hands back.
struct KeyCase {
    const char* name;
    PullDownId id;
    std::vector<uint16_t> keys;
    PullDownExit exit;
    // Counted from 0 over the selectable items, and -1 unless exit is chosen. Picking the menu's
    // own Esc item counts as leaving, so that gives none and -1 too.
    int item;
};

TEST_F(PullDownTest, KeyboardTable) {
    const uint16_t ENTER = KEY_ENTER, ESC = KEY_ESC, UP = KEY_UP, DOWN = KEY_DOWN;
    // The bar's starting item decides what the arrows reach. File has items 0 to 3 and starts on
    // 0, so Up wraps to 3, the Esc item, and Down from there returns to 0. Print starts on item 1,
    // so Enter alone gives 1 and Up then Enter gives 0. Letters work in either case and pick their
    // item without the bar.
    const KeyCase cases[] = {
        {"quit: enter at once is yes", PullDownId::quit, {ENTER}, PullDownExit::chosen, 0},
        {"quit: down, enter is no", PullDownId::quit, {DOWN, ENTER}, PullDownExit::chosen, 1},
        {"quit: down twice wraps to yes", PullDownId::quit, {DOWN, DOWN, ENTER}, PullDownExit::chosen, 0},
        {"quit: lower-case y", PullDownId::quit, {'y'}, PullDownExit::chosen, 0},
        {"quit: N", PullDownId::quit, {'N'}, PullDownExit::chosen, 1},
        {"quit: esc", PullDownId::quit, {ESC}, PullDownExit::none, -1},
        {"quit: right", PullDownId::quit, {KEY_RIGHT}, PullDownExit::chainRight, -1},
        {"view: left", PullDownId::view, {KEY_LEFT}, PullDownExit::chainLeft, -1},
        {"view: enter", PullDownId::view, {ENTER}, PullDownExit::chosen, 0},
        {"view: the esc item", PullDownId::view, {DOWN, ENTER}, PullDownExit::none, -1},
        {"file: up from copy is the esc item", PullDownId::file, {UP, ENTER}, PullDownExit::none, -1},
        {"file: down from esc wraps to copy", PullDownId::file, {UP, DOWN, ENTER}, PullDownExit::chosen, 0},
        {"file: lower-case d", PullDownId::file, {'d'}, PullDownExit::chosen, 2},
        {"file: unknown keys ignored", PullDownId::file, {'z', KEY_F1, '7', 'm'}, PullDownExit::chosen, 1},
        {"print: bar starts on print", PullDownId::print, {ENTER}, PullDownExit::chosen, 1},
        {"print: up is redirect", PullDownId::print, {UP, ENTER}, PullDownExit::chosen, 0},
        {"print: r", PullDownId::print, {'r'}, PullDownExit::chosen, 0},
        {"print: m", PullDownId::print, {'M'}, PullDownExit::chosen, 7},
        {"dir: d", PullDownId::dir, {'D'}, PullDownExit::chosen, 0},
        {"set: s", PullDownId::set, {'s'}, PullDownExit::chosen, 0},
        {"help: f1 is the help screen", PullDownId::help, {KEY_F1}, PullDownExit::chosen, 0},
        {"help: q leaves", PullDownId::help, {'q'}, PullDownExit::none, -1},
        {"help: c", PullDownId::help, {'c'}, PullDownExit::chosen, 2},
        {"help: up wraps to the esc item", PullDownId::help, {UP, ENTER}, PullDownExit::none, -1},
    };
    for (const KeyCase& c : cases) {
        start(false);
        const auto before = videoCopy();
        queueKeys(c.keys);
        const PullDownResult r = runPullDown(c.id);
        EXPECT_EQ(r.menu, c.id) << c.name;
        EXPECT_EQ(r.exit, c.exit) << c.name;
        EXPECT_EQ(r.item, c.item) << c.name;
        // The shared menuIndex() has to agree with the returned result, on the exit as well as on
        // the menu.
        EXPECT_EQ(menuIndex().menu, c.id) << c.name;
        EXPECT_EQ(menuIndex().exit, c.exit) << c.name;
        // A key left in the queue would mean that the menu closed too early, for instance at an
        // unknown key it should have passed over.
        EXPECT_TRUE(inputAllTaken()) << c.name;
        EXPECT_EQ(videoCopy(), before) << c.name << screenDump();
    }
}

TEST_F(PullDownTest, FileBarWrapsBetweenCopyAndEsc) {
    PullDown menu(pullDownLayout(PullDownId::file));
    headless().queueKey(KEY_UP);
    // nextEvent returns after each move of the bar, which lets the test look at the screen between
    // two keys; runPullDown would go straight on.
    EXPECT_EQ(menu.nextEvent().kind, PullDownEventKind::barMoved);
    // Columns 31 and 59 are the first and last inside the frame. One is checked on the way up and
    // the other on the way down, so both ends of the bar are seen to move.
    EXPECT_EQ(attrAt(13, 31), HIGHLIGHT) << screenDump();
    EXPECT_EQ(attrAt(7, 31), MENU);
    headless().queueKey(KEY_DOWN);
    EXPECT_EQ(menu.nextEvent().kind, PullDownEventKind::barMoved);
    EXPECT_EQ(attrAt(7, 59), HIGHLIGHT);
    EXPECT_EQ(attrAt(13, 59), MENU);
}

TEST_F(PullDownTest, RingOfNeighbours) {
    EXPECT_EQ(leftNeighbour(PullDownId::view), PullDownId::quit);
    EXPECT_EQ(rightNeighbour(PullDownId::quit), PullDownId::view);
    const PullDownId order[] = {PullDownId::view, PullDownId::print, PullDownId::file, PullDownId::xDrive,
                                PullDownId::dir,  PullDownId::set,   PullDownId::help, PullDownId::quit};
    // The remainder closes the ring: after quit at index 7, (7 + 1) % 8 is 0, which is view. Each
    // pair is checked from both sides, so the two functions must be each other's inverse.
    for (int i = 0; i < PULL_DOWN_COUNT; ++i) {
        EXPECT_EQ(rightNeighbour(order[i]), order[(i + 1) % 8]);
        EXPECT_EQ(leftNeighbour(order[(i + 1) % 8]), order[i]);
    }
}

TEST_F(PullDownTest, RightEightTimesComesBack) {
    PullDownId id = PullDownId::set;
    for (int i = 0; i < PULL_DOWN_COUNT; ++i) {
        headless().queueKey(KEY_RIGHT);
        const PullDownResult r = runPullDown(id);
        ASSERT_EQ(r.exit, PullDownExit::chainRight) << int(id);
        // runPullDown only reports that Right was pressed; opening the neighbour is up to the
        // caller. Eight steps from set pass through every menu once and end on set again.
        id = rightNeighbour(r.menu);
    }
    EXPECT_EQ(id, PullDownId::set);
}

TEST_F(PullDownTest, ActionThatStaysOpenKeepsTheMenu) {
    std::vector<int> ran;
    // A letter runs its item but leaves the bar where it was. The bar starts on item 0, 'A' runs
    // item 1, Down moves the bar from 0 to 1 and Enter runs item 1 again. Had 'A' moved the bar,
    // Enter would have run item 2. 'Q' then leaves the menu.
    queueKeys({'A', KEY_DOWN, KEY_ENTER, 'Q'});
    const PullDownResult r = runPullDown(PullDownId::help, [&](int item) {
        ran.push_back(item);
        // A screen over the menu, closed again before the menu goes on.
        EXPECT_TRUE(openWindow({0, 0, 24, 79}, 0x07));
        // An action that opens a window must close it before returning stayOpen, because the menu
        // beneath goes on with its own window and saved screen.
        EXPECT_TRUE(restoreWindow());
        return ItemOutcome::stayOpen;
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 1})) << "the bar was on [H]elp, Down moved it to [A]lt-keys";
    EXPECT_EQ(r.exit, PullDownExit::none);
}

TEST_F(PullDownTest, ActionThatClosesReturnsTheChoice) {
    headless().queueKey('S');
    // With close, the result is the same as without an action: chosen, and the item that ran.
    const PullDownResult r = runPullDown(PullDownId::set, [](int) { return ItemOutcome::close; });
    EXPECT_EQ(r.exit, PullDownExit::chosen);
    EXPECT_EQ(r.item, 0);
}

// Clicks fed to one pull-down, and what it hands back.
struct ClickCase {
    const char* name;
    PullDownId id;
    int row, column, button;
    PullDownExit exit;
    int item;  // -1 none
};

TEST(PullDownMouse, MouseTable) {
    const int L = MOUSE_LEFT, R = MOUSE_RIGHT;
    // The same kind of click means different things by menu. Row 7, between two items, leaves
    // View, acts on the bar's item in Dir and picks Redirect in Print. The left and right frame
    // columns chain to the neighbour, as in View at 15 and 32. The right button leaves, except in
    // Quit, where it answers No and so gives item 1 instead of none.
    const ClickCase cases[] = {
        {"view: its item row", PullDownId::view, 6, 20, L, PullDownExit::chosen, 0},
        {"view: any other row leaves", PullDownId::view, 7, 20, L, PullDownExit::none, -1},
        {"view: the esc row leaves", PullDownId::view, 8, 20, L, PullDownExit::none, -1},
        {"view: left edge", PullDownId::view, 7, 15, L, PullDownExit::chainLeft, -1},
        {"view: right edge", PullDownId::view, 7, 32, L, PullDownExit::chainRight, -1},
        {"view: right button", PullDownId::view, 6, 20, R, PullDownExit::none, -1},
        {"quit: yes row", PullDownId::quit, 7, 60, L, PullDownExit::chosen, 0},
        {"quit: no row is esc", PullDownId::quit, 9, 60, L, PullDownExit::none, -1},
        {"quit: right button answers no", PullDownId::quit, 7, 60, R, PullDownExit::chosen, 1},
        {"quit: left edge to help", PullDownId::quit, 8, 56, L, PullDownExit::chainLeft, -1},
        {"quit: right edge to view", PullDownId::quit, 8, 79, L, PullDownExit::chainRight, -1},
        {"print: row 5 is redirect", PullDownId::print, 5, 40, L, PullDownExit::chosen, 0},
        {"print: row 6 is redirect", PullDownId::print, 6, 40, L, PullDownExit::chosen, 0},
        {"print: row 7 is redirect", PullDownId::print, 7, 40, L, PullDownExit::chosen, 0},
        {"print: row 8 is print", PullDownId::print, 8, 40, L, PullDownExit::chosen, 1},
        {"print: row 20 is margins", PullDownId::print, 20, 40, L, PullDownExit::chosen, 7},
        {"print: row 22 is the esc item", PullDownId::print, 22, 40, L, PullDownExit::none, -1},
        {"file: delete row", PullDownId::file, 11, 40, L, PullDownExit::chosen, 2},
        {"file: esc row", PullDownId::file, 13, 40, L, PullDownExit::none, -1},
        {"file: left edge to print", PullDownId::file, 9, 30, L, PullDownExit::chainLeft, -1},
        {"dir: between items acts on the bar", PullDownId::dir, 7, 50, L, PullDownExit::chosen, 0},
        {"dir: esc row", PullDownId::dir, 8, 50, L, PullDownExit::none, -1},
        {"help: mouse help row", PullDownId::help, 12, 60, L, PullDownExit::chosen, 3},
        {"help: right edge to quit", PullDownId::help, 12, 79, L, PullDownExit::chainRight, -1},
        {"set: settings row", PullDownId::set, 6, 60, L, PullDownExit::chosen, 0},
    };
    for (const ClickCase& c : cases) {
        PullDownResult r;
        std::vector<uint8_t> before;
        MenuSession s([&] {
            before = videoCopy();
            r = runPullDown(c.id);
            EXPECT_EQ(videoCopy(), before) << c.name;
            EXPECT_EQ(mouseState().box.minY, 3 * 8) << c.name << ": the main box is back";
        });
        s->click(c.row, c.column, c.button == R ? MouseButton::right : MouseButton::left);
        // Must come before r is read: r is filled only when runPullDown returns, and a menu that
        // still waits would leave it at its defaults.
        ASSERT_TRUE(s->finished()) << c.name << s->dump();
        EXPECT_EQ(r.exit, c.exit) << c.name;
        EXPECT_EQ(r.item, c.item) << c.name;
    }
}

TEST(PullDownMouse, ClicksBetweenItemsAreIgnoredWhereTheTableSaysSo) {
    // The rows lie between two items: File has items on 7, 9, 11 and 13, so 8 and 12 are gaps.
    const std::pair<PullDownId, int> ignored[] = {
        {PullDownId::file, 8}, {PullDownId::file, 12}, {PullDownId::set, 7}, {PullDownId::help, 9}};
    for (const auto& [id, row] : ignored) {
        PullDownResult r;
        MenuSession s([&] { r = runPullDown(id); });
        s->click(row, pullDownLayout(id).window.left + 5);
        ASSERT_TRUE(s->running()) << int(id) << " row " << row << s->dump();
        // Checks the first item's row, which works because the bar starts there in these three
        // menus. Print could not be added as it is, since its bar starts on the second item.
        EXPECT_EQ(s->attr(pullDownLayout(id).items[0].row, pullDownLayout(id).window.left + 5), HIGHLIGHT)
            << "the bar moved" << s->dump();
        // The click left the menu waiting, so the test has to end it before it can look at the
        // result.
        s->press("Esc");
        ASSERT_TRUE(s->finished());
        EXPECT_EQ(r.exit, PullDownExit::none) << int(id);
    }
}

// A click the pointer's box could never give on a PC (a terminal takes one anywhere) does
// nothing: it is not taken as one at the box's nearest edge, which would chain away.
TEST(PullDownMouse, ClicksOutsideThePointersBoxAreIgnored) {
    struct Case {
        const char* name;
        PullDownId id;
        int row, column;
    };
    // Moved to the nearest edge, these clicks would all do something: File at column 75 would land
    // on 60 and chain right, Quit at column 30 on 56 and chain left.
    const Case cases[] = {
        {"file: left of the box", PullDownId::file, 20, 5},
        {"file: right of the box", PullDownId::file, 9, 75},
        {"view: below the box", PullDownId::view, 20, 20},
        {"quit: left of the box", PullDownId::quit, 8, 30},
    };
    for (const Case& c : cases) {
        PullDownResult r;
        MenuSession s([&] { r = runPullDown(c.id); });
        s->click(c.row, c.column);
        // This check carries the test for View: row 20 moved to the box's edge would be row 8, the
        // Esc row, which ends with the same none as the key pressed below.
        ASSERT_TRUE(s->running()) << c.name << s->dump();
        s->press("Esc");
        ASSERT_TRUE(s->finished()) << c.name;
        EXPECT_EQ(r.exit, PullDownExit::none) << c.name;
    }
}

TEST(PullDownMouse, PrintLastRowClickMovesTheBarThereAndActs) {
    PullDownEvent event;
    int bar = -1;
    MenuSession s([&] {
        PullDown menu(pullDownLayout(PullDownId::print));
        event = menu.nextEvent();
        bar = menu.barItem();
        readKey();  // holds the menu open for the test to look at
    });
    s->click(22, 40);
    // Columns 24 and 63 are the ends of the inside of the window, which spans 23 to 64.
    EXPECT_EQ(s->attr(22, 24), HIGHLIGHT) << s->dump();
    EXPECT_EQ(s->attr(22, 63), HIGHLIGHT);
    EXPECT_EQ(s->attr(8, 40), MENU);
    // The items stand on every second row from 6, so row 22 is item (22 - 6) / 2 = 8. The bar
    // moves there even though the item only leaves the menu.
    EXPECT_EQ(bar, 8);
    EXPECT_EQ(event.kind, PullDownEventKind::leave) << "the last item is [Esc] Abort";
}

TEST(PullDownMouse, PrintRowAboveTheFirstPicksRedirectWithTheBarOnPrint) {
    PullDownEvent event;
    int bar = -1;
    MenuSession s([&] {
        PullDown menu(pullDownLayout(PullDownId::print));
        // Uses up the event for the Down key, so that the next call returns the click.
        menu.nextEvent();
        event = menu.nextEvent();
        bar = menu.barItem();
        readKey();
    });
    s->press("Down");
    // Down has put the bar on item 2, row 10. The click above the first item then chooses item 0
    // but sets the bar to item 1, row 8: the item acted on and the bar differ here.
    s->click(5, 40);
    EXPECT_EQ(event.kind, PullDownEventKind::chosen);
    EXPECT_EQ(event.item, 0);
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(s->attr(8, 40), HIGHLIGHT) << s->dump();
    EXPECT_EQ(s->attr(10, 40), MENU);
}

TEST(PullDownMouse, OwnerClickHandlerGoesFirst) {
    std::vector<std::pair<int, int>> seen;
    std::vector<PullDownEvent> events;
    MenuSession s([&] {
        PullDown menu(pullDownLayout(PullDownId::print));
        // The handler gets the clicked cell before the menu does. Returning true keeps the click
        // from the menu and yields handled; returning false lets the menu treat it as usual.
        menu.setClickHandler([&](int row, int column) {
            seen.emplace_back(row, column);
            return row == 5;
        });
        events.push_back(menu.nextEvent());
        events.push_back(menu.nextEvent());
        readKey();
    });
    s->click(5, 26);
    // The handler declines this one, so the menu takes row 10 as item (10 - 6) / 2 = 2. Row 5
    // would have been Redirect had the handler not claimed it.
    s->click(10, 30);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PullDownEventKind::handled);
    EXPECT_EQ(events[1].kind, PullDownEventKind::chosen);
    EXPECT_EQ(events[1].item, 2);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 26}, {10, 30}}));
}

TEST(PullDownMouse, ReversedButtonsSwapSelectAndLeave) {
    struct Case {
        MouseButton physical;
        PullDownExit exit;
        int item;
    };
    const Case cases[] = {{MouseButton::right, PullDownExit::chosen, 2},
                          {MouseButton::left, PullDownExit::none, -1}};
    for (const Case& c : cases) {
        PullDownResult r;
        // The 1 is mouseReversed. On the Delete row the physical right button now selects, giving
        // item 2, and the left one leaves.
        MenuSession s([&] { r = runPullDown(PullDownId::file); }, 1);
        s->click(11, 40, c.physical);
        ASSERT_TRUE(s->finished()) << s->dump();
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.item, c.item);
    }
}

TEST(PullDownMouse, ScreenOpenedFromTheMenuDoesNotLeaveItsClickBehind) {
    int actions = 0;
    PullDownResult r;
    MenuSession s([&] {
        r = runPullDown(PullDownId::help, [&](int) {
            ++actions;
            // A screen that closes on a key or a click.
            openWindow({0, 0, 24, 79}, 0x07);
            // This returns while the button is still down, so the release has to be waited for
            // before the menu looks at the mouse again; otherwise one press would serve both
            // screens.
            waitKeyOrClick();
            waitMouseRelease();
            restoreWindow();
            return ItemOutcome::stayOpen;
        });
    });
    s->press("h");
    s->click(20, 5);  // closes the screen; the menu must not take it as well
    ASSERT_TRUE(s->running()) << s->dump();
    EXPECT_EQ(actions, 1);
    // The menu's text is back, so the action's restoreWindow has uncovered it and the menu is
    // still open.
    EXPECT_SCREEN_TEXT(*s, 6, 60, "[H]elp screen");
    s->press("Esc");
    ASSERT_TRUE(s->finished());
    EXPECT_EQ(r.exit, PullDownExit::none);
}

TEST_F(PullDownTest, KeysTheItemsDoNotTakeGoToTheOwner) {
    PullDown menu(pullDownLayout(PullDownId::print));
    // Neither key belongs to an item, and nextEvent hands both to the caller unchanged. Alt-P has
    // no character, only a scan code, so the whole key value is compared. runPullDown in the
    // keyboard table passes over such keys instead.
    queueKeys({'3', makeKey(SCAN_ALT_P, 0)});
    PullDownEvent event = menu.nextEvent();
    EXPECT_EQ(event.kind, PullDownEventKind::key);
    EXPECT_EQ(event.key, '3');
    event = menu.nextEvent();
    EXPECT_EQ(event.kind, PullDownEventKind::key);
    EXPECT_EQ(event.key, makeKey(SCAN_ALT_P, 0));
}

TEST_F(PullDownTest, PointerStartsWhereTheTableSays) {
    struct Case {
        PullDownId id;
        int row, column;
        int boxTop, boxBottom, boxLeft, boxRight;
    };
    // The box spans the window's full width, frame included, because a click on the frame chains
    // to a neighbour. The pointer starts on the bar's row, one column in from the left: 16 for
    // View's 15. X Drive differs: it has no bar, a box one row high, and its pointer starts at 35,
    // three columns in. Print's box begins at row 5, above its first item, to allow the click that
    // picks Redirect.
    const Case cases[] = {
        {PullDownId::view, 6, 16, 6, 8, 15, 32},  {PullDownId::print, 8, 24, 5, 22, 23, 64},
        {PullDownId::file, 7, 31, 7, 13, 30, 60}, {PullDownId::xDrive, 6, 35, 6, 6, 32, 55},
        {PullDownId::dir, 6, 46, 6, 8, 45, 70},   {PullDownId::set, 6, 51, 6, 8, 50, 70},
        {PullDownId::help, 6, 55, 6, 14, 54, 79}, {PullDownId::quit, 7, 57, 7, 9, 56, 79},
    };
    for (const Case& c : cases) {
        start(true);
        PullDown menu(pullDownLayout(c.id));
        EXPECT_EQ(console().mouse().pointerRow(), c.row) << int(c.id);
        EXPECT_EQ(console().mouse().pointerColumn(), c.column) << int(c.id);
        EXPECT_EQ(mouseState().box.minY, c.boxTop * 8) << int(c.id);
        EXPECT_EQ(mouseState().box.maxY, c.boxBottom * 8) << int(c.id);
        EXPECT_EQ(mouseState().box.minX, c.boxLeft * 8) << int(c.id);
        EXPECT_EQ(mouseState().box.maxX, c.boxRight * 8) << int(c.id);
        EXPECT_TRUE(console().mouse().pointerVisible()) << int(c.id);
    }
}

TEST_F(PullDownTest, ViewBringsThePointerBack) {
    start(true);
    // This cell is outside View's box, rows 6 to 8 and columns 15 to 32, so the pointer can only
    // return to it once that box no longer holds.
    cellToPointer(14, 44);
    movePointer();
    headless().queueKey(KEY_ESC);
    runPullDown(PullDownId::view);
    EXPECT_EQ(console().mouse().pointerRow(), 14);
    EXPECT_EQ(console().mouse().pointerColumn(), 44);
}

TEST_F(PullDownTest, OpeningWaitsForTheButtonsRelease) {
    start(true);
    // The click on the menu bar that opened the menu is still held.
    console().mouse().button(MOUSE_LEFT, true);
    // The release is queued ahead of Esc, so opening can wait it out and the menu then finds no
    // button down, only the key.
    queueRelease(3, 50);
    headless().queueKey(KEY_ESC);
    const PullDownResult r = runPullDown(PullDownId::dir);
    EXPECT_EQ(r.exit, PullDownExit::none) << "the held button was taken as a click";
}

TEST(PullDownMouse, OwnModeGivesAHeldButtonToTheOwnerEveryTurn) {
    int handled = 0;
    std::vector<int> rows;
    MenuSession s([&] {
        PullDownLayout layout = pullDownLayout(PullDownId::xDrive);
        // The layout is a copy, so changing the bottom row affects this menu alone; the frame line
        // checked at the end shows that the constructor used the new value.
        layout.window.bottom = 15;  // the owner's drive count sets the bottom row
        PullDown menu(layout);
        menu.setClickHandler([&](int row, int) {
            rows.push_back(row);
            return true;
        });
        // Counts only handled events. One press that is never released must produce all three, so
        // nextEvent may not wait for the button between turns as the other menus do when they
        // open.
        while (handled < 3) {
            if (menu.nextEvent().kind == PullDownEventKind::handled) ++handled;
        }
        readKey();
    });
    // mouseDown presses without letting go, and the three calls of the handler all see row 6. The
    // readKey in the body keeps the menu on the screen for the last check.
    s->mouseDown(6, 40);
    EXPECT_EQ(handled, 3) << "a held button was waited out";
    EXPECT_EQ(rows, (std::vector<int>{6, 6, 6}));
    EXPECT_SCREEN_TEXT(*s, 15, 32, "╚══════════════════════╝");
}

}  // namespace
}  // namespace kd::test
