// The settings file is read before anything is drawn: the colours and the mouse pointer it
// holds are the ones the title, the main screen and the pull-downs show.
#include <gtest/gtest.h>

#include <vector>

#include "shell_fixture.h"

namespace kd::test {
namespace {

constexpr uint8_t NORMAL = 0x1E;
constexpr uint8_t HIGHLIGHT = 0x4F;
constexpr uint8_t MARK = 0x2A;
constexpr uint8_t CURSOR = 0x5B;
constexpr uint8_t POINTER_ATTR = 0x3C;
constexpr uint8_t POINTER_CHAR = 0x2A;  // '*'

std::vector<uint8_t> colouredBytes() {
    std::vector<uint8_t> bytes = defaultBytes();
    bytes[0] = NORMAL;
    bytes[1] = HIGHLIGHT;
    bytes[2] = MARK;
    bytes[3] = CURSOR;
    bytes[316] = POINTER_ATTR;
    bytes[317] = POINTER_CHAR;
    return bytes;
}

TEST_F(ShellSession, TheTitleShowsTheLoadedColours) {
    writeBytes(dir / "kord6.dat", colouredBytes());
    Session s(dir);
    s.start();
    ASSERT_SCREEN_TEXT(s, 22, 55, " Press a key ");
    EXPECT_SCREEN_ATTR(s, 22, 55, CURSOR);
    EXPECT_SCREEN_ATTR(s, 22, 67, CURSOR);
    // The name box, rows 2-19 and columns 3-50, framed and cleared in highlightColour.
    EXPECT_EQ(s.charAt(2, 3), 0xC9) << s.dump();
    EXPECT_SCREEN_ATTR(s, 2, 3, HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 11, 25, HIGHLIGHT);
    EXPECT_SCREEN_TEXT(s, 17, 42, "(tm)");
    EXPECT_SCREEN_ATTR(s, 17, 42, HIGHLIGHT);
    // The version box, rows 0-5 and columns 57-79, in normalColour; the shade around both.
    EXPECT_EQ(s.charAt(0, 57), 0xC9) << s.dump();
    EXPECT_SCREEN_ATTR(s, 0, 57, NORMAL);
    EXPECT_SCREEN_ATTR(s, 3, 70, NORMAL);
    EXPECT_EQ(s.charAt(23, 10), 0xB1) << s.dump();
    EXPECT_SCREEN_ATTR(s, 23, 10, NORMAL);
}

TEST_F(ShellSession, TheMainScreenAndThePullDownsShowTheLoadedColours) {
    writeBytes(dir / "kord6.dat", colouredBytes());
    Session s(dir);
    startOnMainScreen(s);
    // Menu bar: the lines in normalColour, the command letters in highlightColour.
    EXPECT_SCREEN_ATTR(s, 3, 0, NORMAL);
    EXPECT_SCREEN_ATTR(s, 3, 18, NORMAL);
    for (int column : {17, 25, 33, 40, 50, 56, 63, 70}) EXPECT_SCREEN_ATTR(s, 3, column, HIGHLIGHT);

    // The Quit pull-down: background in markColour, frame in normalColour, bar in
    // highlightColour over columns 57-78 of row 7.
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 5, 57, "  Quit Kordane?");
    EXPECT_SCREEN_ATTR(s, 5, 57, MARK);
    EXPECT_SCREEN_ATTR(s, 9, 60, MARK);
    EXPECT_SCREEN_ATTR(s, 11, 60, NORMAL);
    EXPECT_SCREEN_ATTR(s, 8, 56, NORMAL);
    EXPECT_SCREEN_ATTR(s, 8, 79, NORMAL);
    EXPECT_SCREEN_ATTR(s, 7, 58, HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 7, 78, HIGHLIGHT);
    s.press("Down");
    EXPECT_SCREEN_ATTR(s, 7, 58, MARK) << "the old bar row goes back to markColour";
    EXPECT_SCREEN_ATTR(s, 9, 58, HIGHLIGHT);
    s.press("Esc");
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, ThePointerShowsTheLoadedShapeAtRowFiveColumnThirteen) {
    std::vector<uint8_t> bytes = colouredBytes();
    bytes[PAUSE_AT_TITLE_OFFSET] = 0;
    writeBytes(dir / "kord6.dat", bytes);
    Session s(dir);
    s.start();
    ASSERT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    EXPECT_EQ(s.shownCell(5, 13), POINTER_ATTR * 256 + POINTER_CHAR) << s.dump();
}

}  // namespace
}  // namespace kd::test
