// The viewer reached through the whole program: the View pull-down's "[V]iew file" (by V
// and by Enter on a file) and Ctrl-S in the browser.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "session/shell_fixture.h"

namespace kd::test {
namespace {

TEST_F(ShellSession, TheViewPullDownViewsTheFileUnderTheCursorAndCtrlSSetsTheSpeed) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 40; ++i)
        for (uint8_t c : std::string("a line of text\n")) bytes.push_back(c);
    writeBytes(dir / "notes.txt", bytes);
    Session s(dir);
    startOnMainScreen(s);
    s.press("Down");
    s.press("Down");
    ASSERT_SCREEN_TEXT(s, 7, 1, "notes.txt");
    const std::string grid = s.rowText(7);
    for (const char* opening : {"v", "Enter"}) {
        SCOPED_TRACE(opening);
        s.press(opening);
        ASSERT_TRUE(shows(s, RING[0])) << s.dump();
        s.press("v");
        EXPECT_SCREEN_TEXT(s, 0, 0, "a line of text ");
        EXPECT_SCREEN_TEXT(s, 24, 1, "notes.txt         [~Esc~~]");
        s.press("Esc");
        EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
        EXPECT_EQ(s.rowText(7), grid);
    }
    s.press("Ctrl-S");
    EXPECT_SCREEN_TEXT(s, 11, 25, "Enter mouse scroll speed (0-100)");
    s.type("42");
    s.press("Enter");
    EXPECT_EQ(settings.mouseScrollSpeed, 42);
    EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
}

}  // namespace
}  // namespace kd::test
