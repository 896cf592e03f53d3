// The help screens in the whole program: the Help pull-down's items, the browser's keys for
// them, and the main screen given back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/key_names.h"
#include "session/shell_fixture.h"

namespace kd::test {
namespace {

// Every cell's text and attribute, to compare the main screen before and after; but for the
// free-space figure at the end of row 1, which follows the disk the machine shares.
std::vector<std::string> screenImage(const Session& s) {
    constexpr int FREE_SPACE_COLUMN = 60;
    std::vector<std::string> image;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const int columns = row == 1 ? FREE_SPACE_COLUMN : SCREEN_COLUMNS;
        std::string attributes;
        for (int column = 0; column < columns; ++column) attributes += char(s.attr(row, column));
        image.push_back(s.text(row, 0, columns));
        image.push_back(attributes);
    }
    return image;
}

// A key and the text its screen shows, by which the test knows the screen is up.
struct KeyAndScreen {
    const char* key;
    const char* text;
    int row, column;
};

class HelpInProgram : public ShellSession {};

TEST_F(HelpInProgram, TheHelpPullDownOpensEachScreenAndStaysOpenUntilLeft) {
    writeBytes(dir / "notes.txt", {'h', 'i', '\n'});
    Session s(dir);
    startOnMainScreen(s);
    const std::vector<std::string> mainScreen = screenImage(s);
    s.press("h");
    ASSERT_TRUE(shows(s, RING[6])) << s.dump();
    const KeyAndScreen items[] = {
        {"a", "ALT-KEYS", 10, 14},
        {"c", "CTRL-KEYS", 10, 14},
        {"m", "MOUSE-KEYS", 10, 14},
        {"h", "Use the cursor keys to move to the file you want to print.", 1, 2},
        {"F1", "Use the cursor keys to move to the file you want to print.", 1, 2},
    };
    for (const auto& item : items) {
        s.press(item.key);
        EXPECT_SCREEN_TEXT(s, item.row, item.column, item.text);
        s.press("Esc");
        EXPECT_TRUE(shows(s, RING[6])) << "the menu stays open after " << item.key << "\n" << s.dump();
    }
    s.click(8, 62);  // [A]lt-keys by the mouse
    EXPECT_SCREEN_TEXT(s, 10, 14, "ALT-KEYS");
    s.click(20, 40);
    EXPECT_TRUE(shows(s, RING[6])) << s.dump();
    s.press("Esc");
    EXPECT_EQ(screenImage(s), mainScreen) << s.dump();
    EXPECT_TRUE(s.running());
}

TEST_F(HelpInProgram, TheBrowsersKeysOpenTheirScreensOverAnUnchangedMainScreen) {
    Session s(dir);
    startOnMainScreen(s);
    const std::vector<std::string> mainScreen = screenImage(s);
    const KeyAndScreen keys[] = {
        {"Alt-A", "ALT-KEYS", 10, 14},
        {"Ctrl-A", "CTRL-KEYS", 10, 14},
        {"F10", "MOUSE-KEYS", 10, 14},
        {"F9", "I N F O", 8, 9},
    };
    for (const auto& key : keys) {
        s.press(key.key);
        EXPECT_SCREEN_TEXT(s, key.row, key.column, key.text);
        s.press("Esc");
        EXPECT_EQ(screenImage(s), mainScreen) << "after " << key.key << "\n" << s.dump();
    }
    // The information window reports what start-up found.
    s.press("F9");
    EXPECT_SCREEN_TEXT(s, 10, 9, "MOUSE:  yes    DOS VERSION: 5.00        VIDEO CARD: VGA");
    EXPECT_SCREEN_TEXT(s, 11, 61, "Color");
    // KORDDATA is unset: the settings live in the user's configuration directory.
    const std::string shown = dir.string() + "/";
    EXPECT_SCREEN_TEXT(s, 13, 9, shown + std::string(64 - shown.size(), ' '));
    s.click(15, 30);
    EXPECT_EQ(screenImage(s), mainScreen) << s.dump();
    // F1 opens the Help pull-down; its F1 the help page, whose F10 shows the mouse summary
    // and leaves the page.
    s.press("F1");
    s.press("F1");
    ASSERT_SCREEN_TEXT(s, 23, 61, "F10 Mouse Help");
    s.press("F10");
    EXPECT_SCREEN_TEXT(s, 10, 14, "MOUSE-KEYS");
    s.press("Esc");
    EXPECT_TRUE(shows(s, RING[6])) << s.dump();
    s.press("Esc");
    EXPECT_EQ(screenImage(s), mainScreen) << s.dump();
    EXPECT_TRUE(s.running());
}

// Alt-A's summary is a browser screen that stays in the browser: the pointer goes to the
// cursor's row at column 55 and a key typed behind the closing key is kept. Ctrl-A and F10
// go back through the command loop, which gives the pointer its remembered place and drops
// keys typed ahead.
TEST_F(HelpInProgram, AKeySummaryLeavesThePointerAndTheTypedKeysAsItsKeyTableSays) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeBytes(dir / name, {'x'});
    struct Case {
        const char* key;
        bool staysInBrowser;
    };
    const Case cases[] = {{"Alt-A", true}, {"Ctrl-A", false}, {"F10", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Session s(dir);
        startOnMainScreen(s);
        const int startRow = s.console().mouse().pointerRow();
        const int startColumn = s.console().mouse().pointerColumn();
        s.mouseMove(15, 20);
        s.console().queueKeys({*keyWordByName(c.key), *keyWordByName("Esc"), *keyWordByName("Down")});
        s.waitIdle();
        const bool moved = s.attr(6, 1) == DEFAULT_CURSOR;
        EXPECT_EQ(moved, c.staysInBrowser) << s.dump();
        if (c.staysInBrowser) {
            EXPECT_EQ(s.console().mouse().pointerRow(), 5) << s.dump();
            EXPECT_EQ(s.console().mouse().pointerColumn(), 55) << s.dump();
        } else {
            EXPECT_EQ(s.console().mouse().pointerRow(), startRow) << s.dump();
            EXPECT_EQ(s.console().mouse().pointerColumn(), startColumn) << s.dump();
        }
    }
}

}  // namespace
}  // namespace kd::test
