// The help page: its texts, colour legend and function-key column, what each key does on
// it, and what it gives back when it closes.
#include "help/help_screen.h"

#include <filesystem>
#include "core/settings.h"

#include "help_fixture.h"

namespace kd::test {
namespace {

// Pairs of screen row and text, drawn from column 2 in the NORMAL colour. Row 4 has no entry, so
// the picture built from this table holds no text there.
const std::vector<std::pair<int, std::string>> PAGE_TEXT = {
    {1, "Use the cursor keys to move to the file you want to print."},
    {2, "[Home] = top-left       [End] = bottom-right"},
    {3, "The space bar will tag or untag the files."},
    {5, "[ H]═════► Help menu"},
    {6, "[ S]═════► Settings"},
    {7, "[Ctrl-A]═► Shows Ctrl-keys functions"},
    {8, "[Alt-A]══► Shows Alt-keys  functions"},
    {9, "[TAB]════► Tag All Toggle"},
    {10, "[Page Dn]► Display more Files if any."},
    {11, "[ 0]═════► Put you in Print·Mode0  normal"},
    {12, "[ 1]═════► Put you in Print·Mode1"},
    {13, "[ 2]═════► Print·Mode2  skips extra blank lines past 1"},
    {14, "[ 3]═════► Print·Mode3  skips most blank lines"},
    {15, "[Alt-B]══► Toggle Ibm/User defined Box Graphics"},
    {16, "[Alt-C]══► Change Colors"},
    {17, "[Alt-D]══► Delete File under cursor"},
    {18, "[Alt-F]══► Toggle Cursor Blink"},
    {19, "[Alt-I]══► Toggle on/off the Information Display."},
    {20, "[Alt-P]══► Preview # of pages printed for each P_mode"},
    {21, "[Alt-R]══► Rename"},
    {22, "[Alt-S]══► Toggle Sound"},
    {23, "[Esc]════► Quit."},
};

// A line of the colour legend at column 65. The colour is the attribute its cells must have, since
// the legend explains a colour by being drawn in it.
struct Legend {
    int row;
    std::string text;
    uint8_t colour;
};
// The texts are padded to 13 characters, so both lines of a pair colour the same cells, columns 65
// to 77.
const Legend LEGEND[] = {
    {1, "TODAY FILES  ", TODAY},     {2, "in this color", TODAY}, {4, "Directories  ", HIGHLIGHT},
    {5, "in this color", HIGHLIGHT}, {7, "Tagged files ", MARK},  {8, "in this color", MARK},
};

struct FunctionKey {
    int row;
    std::string name;
    std::string text;
};
// The name stands at column 61 in HIGHLIGHT and the text at column 65 in NORMAL. "F10" fills
// columns 61 to 63, the last cells of the highlighted strip. F3 has no row here, which is why the
// key test uses it as the unlisted function key.
const FunctionKey FUNCTION_KEYS[] = {
    {11, "F1", "Help"},           {13, "F2", "Select Margins"}, {15, "F4", "Pick Printer"},
    {17, "F5", "Make Directory"}, {19, "F8", "Inspect File"},   {21, "F9", "Info"},
    {23, "F10", "Mouse Help"},
};

// The menu bar's margins cell, where the closing page puts the margin figures.
const std::vector<std::array<int, 4>> MARGIN_FIGURES = {{3, 3, 3, 4}, {3, 9, 3, 13}};

// Runs helpScreen in a session and judges it from outside: pageShown looks at the screen, closed
// tells whether the call has returned.
class HelpPageTest : public HelpScreenTest {
protected:
    Session& openPage() {
        return open([] { helpScreen(); });
    }
    // Probes one text on the left of the page and one in the function-key column, on rows 1 and
    // 19. Both rows lie outside rows 7 to 18, where the information window stands, so they say
    // nothing about the middle of the page.
    bool pageShown() const {
        return session_->text(1, 2, 8) == "Use the " && session_->text(19, 61, 2) == "F8";
    }
    // Closed, with the screen given back and the margin figures drawn in the margins cell.
    void expectPageClosed() {
        // A failed ASSERT leaves this helper but not the test that called it, so a loop over cases
        // still goes on to its next case.
        ASSERT_TRUE(closed()) << session_->dump();
        // The two rectangles are row 3, columns 3 to 4 and 9 to 13, exactly as wide as " 0" and "
        // 80" below. The closing page draws there, so these cells are checked by their new
        // contents and not against the old screen.
        expectRestored(MARGIN_FIGURES);
        // The left margin is right-aligned in two cells and the right margin in five. These are
        // the figures for margins 0 and 80 without compression; a test with other margins must
        // check the cell itself.
        EXPECT_SCREEN_TEXT(*session_, 3, 3, " 0");
        EXPECT_SCREEN_TEXT(*session_, 3, 9, "   80");
        EXPECT_SCREEN_ATTR(*session_, 3, 4, NORMAL);
    }
};

// Builds the expected picture of the whole 25 by 80 screen and compares it in one go, so a stray
// character is found as well as a missing one.
TEST_F(HelpPageTest, ShowsTheTextsTheLegendAndTheFunctionKeys) {
    Session& s = openPage();
    ExpectedCells page(0, 0, 24, 79, NORMAL);
    page.frame(NORMAL);
    for (const auto& [row, text] : PAGE_TEXT) page.text(row, 2, text, NORMAL);
    for (const Legend& legend : LEGEND) page.text(legend.row, 65, legend.text, legend.colour);
    // The strip goes in before the key names, which are then laid over its columns 61 to 63.
    page.fill(1, 60, 23, 63, HIGHLIGHT);
    for (const FunctionKey& key : FUNCTION_KEYS) {
        page.text(key.row, 61, key.name, HIGHLIGHT);
        page.text(key.row, 65, key.text, NORMAL);
    }
    page.check(s);
    EXPECT_FALSE(s.console().mouse().pointerVisible());
}

// Opens a new page for each case, gives it one input and follows the outcome named in the table.
// Whatever the branch, the page must be closed when the switch ends, because expectPageClosed is
// shared by all cases.
TEST_F(HelpPageTest, EachKeyActsAsItsRowOfTheKeyTableSays) {
    // The outcomes differ in how many Esc presses are still needed: one after pageStays, two after
    // screenThenPage, one after mouseSummaryThenClosed because the page goes with the summary, and
    // none after closed.
    enum class Then { pageStays, screenThenPage, mouseSummaryThenClosed, closed };
    // A text of the screen a key opens over the page, by which the test knows it is up.
    struct Shown {
        // The defaults let a case without a second screen leave this out; the pageStays and closed
        // branches do not read it.
        int row = 0, column = 0;
        const char* text = "";
    };
    struct Case {
        const char* name;
        std::function<void(Session&)> input;
        Then then;
        Shown screen = {};
    };
    // Makes an input function from a key name. The lambda keeps the pointer and not a copy of the
    // text, which is fine for the string literals used here.
    const auto key = [](const char* name) { return [name](Session& s) { s.press(name); }; };
    // The page lists H and Alt-A as keys of the file display, but pressed on the page itself they
    // close it like any other key it does not handle.
    const Case cases[] = {
        {"F1", key("F1"), Then::pageStays},
        {"F2", key("F2"), Then::screenThenPage, {12, 17, "[M]argins"}},
        {"F4",
         key("F4"),
         Then::screenThenPage,
         {2, 2, "Choose number of printer to install.  [Esc] to Exit."}},
        {"F5", key("F5"), Then::screenThenPage, {8, 9, "Enter name of the new directory to reside in"}},
        {"F8", key("F8"), Then::pageStays},
        {"F9", key("F9"), Then::screenThenPage, {8, 9, "I N F O"}},
        {"F10", key("F10"), Then::mouseSummaryThenClosed, {10, 14, "MOUSE-KEYS"}},
        {"Esc", key("Esc"), Then::closed},
        {"a letter", key("h"), Then::closed},
        {"Enter", key("Enter"), Then::closed},
        {"another function key", key("F3"), Then::closed},
        {"an Alt key", key("Alt-A"), Then::closed},
        {"the left button", [](Session& s) { s.click(12, 30); }, Then::closed},
        {"the right button", [](Session& s) { s.rightClick(3, 70); }, Then::closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& s = openPage();
        c.input(s);
        switch (c.then) {
            case Then::pageStays:
                EXPECT_TRUE(pageShown()) << s.dump();
                // A page that had returned would have put the old screen back, so this and
                // pageShown together show that the key left the page waiting.
                EXPECT_FALSE(closed());
                s.press("Esc");
                break;
            case Then::screenThenPage:
                EXPECT_SCREEN_TEXT(s, c.screen.row, c.screen.column, c.screen.text);
                s.press("Esc");
                EXPECT_TRUE(pageShown()) << s.dump();
                // Row 8 lies under the information window, which pageShown's probes do not touch,
                // so this line shows that the covered middle was drawn back.
                EXPECT_SCREEN_TEXT(s, 8, 2, "[Alt-A]══► Shows Alt-keys  functions");
                EXPECT_FALSE(s.console().mouse().pointerVisible())
                    << "the page waits with the pointer hidden";
                s.press("Esc");
                break;
            case Then::mouseSummaryThenClosed:
                EXPECT_SCREEN_TEXT(s, c.screen.row, c.screen.column, c.screen.text);
                // The summary is up while helpScreen is still running; the single Esc below has to
                // end both.
                EXPECT_FALSE(closed());
                s.press("Esc");
                break;
            case Then::closed: break;
        }
        expectPageClosed();
    }
}

// A click closes both the window and the page. The first must be used up by the window; if it
// carried over, the page would vanish with it. The second click, at the same cell, then closes the
// page.
TEST_F(HelpPageTest, AClickThatClosesTheInformationWindowLeavesThePageStanding) {
    Session& s = openPage();
    s.press("F9");
    ASSERT_SCREEN_TEXT(s, 8, 9, "I N F O");
    s.click(12, 30);
    EXPECT_TRUE(pageShown()) << s.dump();
    s.click(12, 30);
    expectPageClosed();
}

// Starts from margins 12 and 100, so the 0 and 80 that expectPageClosed demands can come only from
// the reset made in the layout.
TEST_F(HelpPageTest, MarginsChangedThroughF2ShowInTheMarginsCellOnceThePageCloses) {
    Session& s = open([] { helpScreen(); }, {.before = [] {
                          settings.leftMargin = 12;
                          settings.rightMargin = 100;
                      }});
    s.press("F2");
    ASSERT_SCREEN_TEXT(s, 12, 17, "[M]argins");
    s.press("r");  // the layout's reset: margins 0 and 80
    // This Esc leaves the layout and the next one leaves the page.
    s.press("Esc");
    ASSERT_TRUE(pageShown()) << s.dump();
    s.press("Esc");
    expectPageClosed();
}

TEST_F(HelpPageTest, F5MakesTheDirectoryAndComesBackToThePage) {
    Session& s = openPage();
    s.press("F5");
    ASSERT_SCREEN_TEXT(s, 8, 9, "Enter name of the new directory to reside in");
    s.type("LETTERS");
    s.press("Enter");
    EXPECT_TRUE(std::filesystem::is_directory(s.directory() / "LETTERS"));
    EXPECT_TRUE(pageShown()) << s.dump();
    EXPECT_SCREEN_TEXT(s, 17, 2, "[Alt-D]══► Delete File under cursor");
    s.press("Esc");
    expectPageClosed();
}

// With compressOn set, the figures come from the compressed pair, 12 and 132, in another colour.
// expectPageClosed expects 0 and 80 in NORMAL, so the checks are written out here.
TEST_F(HelpPageTest, ClosingRedrawsTheMarginFiguresAndPutsThePointerOnTheCursorRow) {
    Session& s = open([] { helpScreen(); }, {.before = [] {
                          settings.compressOn = 1;
                          settings.compressLeftMargin = 12;
                          settings.compressRightMargin = 132;
                      }});
    s.press("Esc");
    ASSERT_TRUE(closed()) << s.dump();
    expectRestored(MARGIN_FIGURES);
    EXPECT_SCREEN_TEXT(s, 3, 3, "12");
    EXPECT_SCREEN_TEXT(s, 3, 9, "  132");
    EXPECT_SCREEN_ATTR(s, 3, 3, HIGHLIGHT) << "compressed margins show in highlightColour";
    EXPECT_EQ(s.cursorRow(), CURSOR_ROW);
    EXPECT_EQ(s.cursorColumn(), CURSOR_COLUMN);
    // The pointer takes the cursor's row but has its own column, 55.
    EXPECT_EQ(s.console().mouse().pointerRow(), CURSOR_ROW);
    EXPECT_EQ(s.console().mouse().pointerColumn(), 55);
    EXPECT_TRUE(s.console().mouse().pointerVisible());
}

}  // namespace
}  // namespace kd::test
