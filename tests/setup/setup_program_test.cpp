// The set-up screens in the whole program: the Set pull-down around the settings screen,
// colours reaching the main screen, the button swap reaching the browser, the line-number
// switch, and the settings file's bytes at the end after changes made on the screens.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "screen/mouse.h"
#include "session/shell_fixture.h"

namespace kd::test {
namespace {

using SetupProgram = ShellSession;

constexpr int PRINT_MODE_OFFSET = 6;
constexpr int PRINTER_CODES_OFFSET = 96;
constexpr int CLEAR_AT_EXIT_OFFSET = 215;
constexpr int MOUSE_REVERSED_OFFSET = 190;
constexpr int LINE_NUMBERS_OFFSET = 191;

TEST_F(SetupProgram, SetPullDownStaysOpenAfterTheSettingsScreenUnlessColoursWereOpened) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("s");
    ASSERT_TRUE(shows(s, RING[5])) << s.dump();
    s.press("s");
    ASSERT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS  ::: [Esc] to leave");
    s.press("p");
    s.press("Esc");
    EXPECT_TRUE(shows(s, RING[5])) << s.dump();
    EXPECT_SCREEN_ATTR(s, 6, 55, DEFAULT_HIGHLIGHT);  // the bar on [S]ettings
    EXPECT_SCREEN_TEXT(s, 24, 0, "INS║ Pmode: 1║");
    s.press("Esc");
    EXPECT_FALSE(shows(s, RING[5]));

    // The colour screen opened from it closes the pull-down and redraws everything, even
    // with no colour changed.
    s.click(3, 56);
    ASSERT_TRUE(shows(s, RING[5])) << s.dump();
    s.click(6, 58);
    ASSERT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS");
    s.click(13, 3);
    ASSERT_SCREEN_TEXT(s, 1, 1, "Pick one of these to change colors");
    s.press("Esc");
    s.press("Esc");
    EXPECT_FALSE(shows(s, RING[5])) << s.dump();
    EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
}

TEST_F(SetupProgram, ColourPickedReachesTheWholeMainScreen) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("Alt-C");
    ASSERT_SCREEN_TEXT(s, 1, 1, "Pick one of these to change colors");
    s.press("Down");
    s.press("Right");
    s.press("Enter");  // 0x11 for normal text
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    for (const CellPosition cell :
         {CellPosition{0, 0}, CellPosition{2, 20}, CellPosition{4, 40}, CellPosition{3, 15}})
        EXPECT_SCREEN_ATTR(s, cell.row, cell.column, 0x11);

    // From the Set pull-down the same: the pull-down closes and the frame is redrawn.
    s.press("s");
    s.press("s");
    s.press("c");
    s.press("h");
    s.press("Enter");  // the top-left attribute, 0x00, for highlights
    s.press("Esc");
    s.press("Esc");
    EXPECT_FALSE(shows(s, RING[5]));
    EXPECT_SCREEN_ATTR(s, 24, 0, 0x00);  // the status line is highlightColour
    EXPECT_SCREEN_ATTR(s, 3, 17, 0x00);  // the menu bar's letters
    EXPECT_SCREEN_ATTR(s, 0, 0, 0x11);
}

TEST_F(SetupProgram, SwappedButtonsReachTheBrowser) {
    Session s(dir);
    std::ofstream(dir / "A.TXT") << "a";
    startOnMainScreen(s);
    s.press("Ctrl-B");
    EXPECT_EQ(settings.mouseReversed, 1);
    // The physical left button now tags, as the right one did.
    s.click(7, 3);
    EXPECT_SCREEN_TEXT(s, 7, 13, "◄");
    s.click(6, 3, MouseButton::right);  // selects: the cursor to "..", nothing tagged
    EXPECT_SCREEN_ATTR(s, 6, 3, DEFAULT_CURSOR);
    EXPECT_SCREEN_TEXT(s, 7, 13, "◄");
    s.press("Ctrl-B");
    EXPECT_EQ(settings.mouseReversed, 0);
    s.click(7, 3, MouseButton::right);
    EXPECT_SCREEN_TEXT(s, 7, 13, "│");
}

TEST_F(SetupProgram, LineNumbersFlipByCtrlNAndByTheStatusLinesHash) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("Ctrl-N");
    EXPECT_EQ(settings.lineNumbers, 1);
    EXPECT_SCREEN_ATTR(s, 24, 76, DEFAULT_CURSOR);
    s.click(24, 76);
    EXPECT_EQ(settings.lineNumbers, 0);
    EXPECT_SCREEN_ATTR(s, 24, 76, DEFAULT_HIGHLIGHT);
    EXPECT_SCREEN_TEXT(s, 21, 43, std::string(19, ' '));
    s.click(24, 75);
    EXPECT_EQ(settings.lineNumbers, 0);
}

TEST_F(SetupProgram, SettingsFileHoldsTheChangesMadeOnTheScreensAtTheEnd) {
    Session s(dir);
    startOnMainScreen(s);
    s.press("F4");
    ASSERT_SCREEN_TEXT(s, 2, 2, "Choose number of printer to install.");
    s.press("3");  // Epson LQ
    s.press("s");
    s.press("s");
    s.press("p");  // print mode 1
    s.press("s");  // the printer-code editor
    s.press("f");
    s.type("12");
    s.press("Enter");
    s.type("13");
    s.press("Enter");
    s.press("Enter");
    s.press("Esc");
    s.press("Esc");
    s.press("Esc");
    s.press("Alt-U");
    s.press("y");
    s.press("y");
    s.press("Ctrl-N");
    s.press("Ctrl-B");
    ASSERT_TRUE(s.running());
    // Nothing is written before the end.
    EXPECT_FALSE(fs::exists(dir / "kord6.dat"));
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished()) << s.dump();

    std::vector<uint8_t> expected = defaultBytes();
    expected[PRINT_MODE_OFFSET] = 1;
    const auto setSlot = [&expected](int slot, std::vector<uint8_t> codes) {
        for (size_t i = 0; i < codes.size(); ++i) expected[PRINTER_CODES_OFFSET + 11 * slot + i] = codes[i];
    };
    setSlot(0, {27, 64, 27, 116, 1, 255});  // initCode
    setSlot(1, {12, 13, 255});              // formFeedCode
    setSlot(4, {27, 18, 27, 80, 255});      // picaCode
    setSlot(5, {27, 15, 255});              // compressCode
    setSlot(6, {27, 120, 1, 255});          // nlqCode
    setSlot(7, {27, 64, 255});              // endCode
    expected[CLEAR_AT_EXIT_OFFSET] = 1;
    expected[MOUSE_REVERSED_OFFSET] = 1;
    expected[LINE_NUMBERS_OFFSET] = 1;
    EXPECT_EQ(readBytes(dir / "kord6.dat"), expected);
}

}  // namespace
}  // namespace kd::test
