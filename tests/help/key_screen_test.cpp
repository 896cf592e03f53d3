// The three key summaries: their windows, texts and colours, the waits for a key or a
// click, and the screen and pointer they leave.
#include "help/key_screen.h"

#include "help_fixture.h"

namespace kd::test {
namespace {

struct Summary {
    const char* name;
    KeyScreenKind kind;
    // The right border's column. The other three sides are the same for the three summaries: rows
    // 10 to 23, from column 12.
    int right;
    std::string title;
    // Stands directly behind the title on the top border but in the text's colour, MARK, not the
    // title's HIGHLIGHT; empty where the title stands alone.
    std::string titleTail;
    // Row and text, each starting at column 14. A row left out, such as 14 in the Ctrl summary, is
    // expected to be blank, since the whole window is compared.
    std::vector<std::pair<int, std::string>> lines;
};

const std::vector<Summary>& summaries() {
    static const std::vector<Summary> table = {
        {"Alt keys",
         KeyScreenKind::altKeys,
         68,
         "ALT-KEYS",
         "",
         {{12, "[Alt-A]    This Alt-Key Screen"},
          {13, "[Alt-B]    Toggle Ibm/User defined Box Graphics"},
          {14, "[Alt-C]    Change Colors "},
          {15, "[Alt-D]    Delete File under cursor"},
          {16, "[Alt-F]    Toggle Cursor Flash ☼"},
          {17, "[Alt-I]    Toggle on/off Information Display."},
          {18, "[Alt-M]    Toggle auto Tag advance  ◄"},
          {19, "[Alt-P]    Preview # of pages printed in each P_mode"},
          {20, "[Alt-R]    Rename file under cursor"},
          {21, "[Alt-S]    Toggle Sound   ♫"},
          {22, "[/ ? n N]  In the viewer: find text, find again"}}},
        {"Ctrl keys",
         KeyScreenKind::ctrlKeys,
         68,
         "CTRL-KEYS",
         "",
         {{12, "[Ctrl-A]   This Ctrl-Key Screen"},
          {13, "[Ctrl-B]   Toggle Mouse Left/Right buttons"},
          {15, "[Ctrl-F]   Toggle Filter on/off for removing"},
          {16, "           characters < 32  Except Tabs Lf CR.   §"},
          {18, "[Ctrl-P]   Print file from page n to page n"},
          {19, "[Ctrl-R]   Refresh screen"},
          {20, "[Ctrl-S]   Set Mouse Scroll Speed (view)"},
          {21, "[Ctrl-N]   Toggle Print line numbers"},
          {22, "[Ctrl-X]   Toggle Sorting > Alpha - Extension - None"}}},
        {"mouse",
         KeyScreenKind::mouse,
         79,
         "MOUSE-KEYS",
         "\u00A0F10=This\u00A0screen\u00A0",
         {{12, "[Ctrl-B]   Reverse Left/Right mouse buttons"},
          {13, "[Ctrl-S]   Set Mouse Scroll Speed (view)"},
          {15, "In File display move the mouse pointer to the selected file."},
          {16, "Pressing the LEFT button will select the file. Pressing the "},
          {17, "LEFT button again will View it. If it's a Dir you can go to"},
          {18, "that path. The RIGHT button will Tag the files."},
          {19, "Choose options on the bottom or top menu bar by pointing the"},
          {20, "mouse and clicking the left button. Inside a menu the LEFT button"},
          {21, "selects and the RIGHT Escapes."},
          {22, "If you reverse the buttons then reverse Left/Right above."}}},
    };
    return table;
}

class KeyScreenTest : public HelpScreenTest {};

TEST_F(KeyScreenTest, EachSummaryShowsItsTextsInItsFramedWindow) {
    for (const Summary& summary : summaries()) {
        SCOPED_TRACE(summary.name);
        // kind is copied into the function, which the session's program calls, so nothing in it
        // refers to the loop's variable.
        Session& s = open([kind = summary.kind] { keyScreen(kind); });
        ExpectedCells window(10, 12, 23, summary.right, MARK);
        // The order matters: the frame comes before the title, which replaces part of its top
        // line.
        window.frame(HIGHLIGHT);
        window.text(10, 14, summary.title, HIGHLIGHT);
        // The tail starts where the title ends: "MOUSE-KEYS" has 10 characters, so at column 24.
        // size() counts bytes, which equals cells only while the titles are plain ASCII.
        window.text(10, 14 + int(summary.title.size()), summary.titleTail, MARK);
        for (const auto& [row, text] : summary.lines) window.text(row, 14, text, MARK);
        window.check(s);
        expectUnchangedOutside(10, 12, 23, summary.right);
        EXPECT_FALSE(s.console().mouse().pointerVisible()) << "the pointer is hidden meanwhile";
        s.press("Esc");
        ASSERT_TRUE(closed()) << s.dump();
        expectRestored();
    }
}

TEST_F(KeyScreenTest, AnyKeyOrButtonClosesItAndThePointerGoesToTheCursorRow) {
    struct Case {
        const char* name;
        std::function<void(Session&)> close;
    };
    const Case cases[] = {
        {"a letter", [](Session& s) { s.press("x"); }},
        {"an extended key", [](Session& s) { s.press("F1"); }},
        {"the left button", [](Session& s) { s.click(15, 30); }},
        {"the right button", [](Session& s) { s.rightClick(20, 70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& s = open([] { keyScreen(KeyScreenKind::ctrlKeys); });
        // One key or click per case: the program then waits for a key of its own, and a second key
        // would end that wait and with it what closed() looks for.
        c.close(s);
        ASSERT_TRUE(closed()) << s.dump();
        expectRestored();
        EXPECT_EQ(s.cursorRow(), CURSOR_ROW);
        EXPECT_EQ(s.cursorColumn(), CURSOR_COLUMN);
        // Wherever the click was, at row 15 or row 20, the pointer ends on the cursor's row 9 and
        // at column 55.
        EXPECT_EQ(s.console().mouse().pointerRow(), CURSOR_ROW);
        EXPECT_EQ(s.console().mouse().pointerColumn(), 55);
        EXPECT_TRUE(s.console().mouse().pointerVisible());
    }
}

TEST_F(KeyScreenTest, TheButtonsAreWaitedOutBeforeAndAfter) {
    // prepare instead of open, because the button has to be down before the program starts; open
    // would return with the summary already waiting.
    Session& s = prepare([] { keyScreen(KeyScreenKind::mouse); });
    s.mouseDown(12, 30);  // held when the summary opens, as after a click on a menu item
    s.start();
    // This release belongs to the press that was held at the opening, so it must only end the
    // first wait; a full press and release after it closes the window.
    s.mouseUp(12, 30);
    EXPECT_FALSE(closed()) << "the button that opened it does not close it\n" << s.dump();
    EXPECT_SCREEN_TEXT(s, 10, 14, "MOUSE-KEYS");
    s.mouseDown(15, 40);
    EXPECT_FALSE(closed()) << "it closes once the button is up again";
    s.mouseUp(15, 40);
    EXPECT_TRUE(closed()) << s.dump();
    expectRestored();
}

// With no mouse no button state can end a wait, so the summary must open and close on the key
// alone.
TEST_F(KeyScreenTest, WithoutAMouseAKeyClosesIt) {
    Session& s = open([] { keyScreen(KeyScreenKind::altKeys); }, {.mouse = MouseHardware::absent});
    EXPECT_SCREEN_TEXT(s, 12, 14, "[Alt-A]    This Alt-Key Screen");
    s.press("Enter");
    EXPECT_TRUE(closed()) << s.dump();
    expectRestored();
}

}  // namespace
}  // namespace kd::test
