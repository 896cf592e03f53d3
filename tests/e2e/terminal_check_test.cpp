// The real binary in tmux: the terminal test card draws the code page's glyphs in their
// cells, echoes key words and mouse clicks, and Esc gives the terminal back as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/tmux_harness.h"

namespace kd {
namespace {

// The card's layout: glyph 0xHL at row 2 + H, column 4 + 2 L; the key word at row 20,
// column 7; the mouse reports on row 22 and the pointer's cell on row 23.
constexpr int GLYPH_TOP = 2;
constexpr int GLYPH_LEFT = 4;

class TerminalCard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_TRUE(tmux.start({"--check-terminal"})) << tmux.dump();
        ASSERT_TRUE(tmux.waitForText("Esc leaves")) << tmux.dump();
    }
    TmuxSession tmux;
};

TEST_F(TerminalCard, ShowsThePcGlyphsInTheirCells) {
    EXPECT_TRUE(tmux.waitForTextAt(GLYPH_TOP + 0x0, GLYPH_LEFT + 2 * 0x1, "☺")) << tmux.dump();
    EXPECT_EQ(tmux.textAt(GLYPH_TOP + 0x7, GLYPH_LEFT + 2 * 0xF, 1), "⌂") << tmux.dump();
    EXPECT_EQ(tmux.textAt(GLYPH_TOP + 0xC, GLYPH_LEFT + 2 * 0x9, 1), "╔") << tmux.dump();
    EXPECT_EQ(tmux.textAt(GLYPH_TOP + 0x8, GLYPH_LEFT + 2 * 0x2, 1), "é") << tmux.dump();
    EXPECT_EQ(tmux.textAt(GLYPH_TOP + 0x4, GLYPH_LEFT + 2 * 0x1, 1), "A") << tmux.dump();
    EXPECT_TRUE(tmux.alternateScreen());
}

TEST_F(TerminalCard, ColoursReachThePaneInIbmOrder) {
    // Attribute 0xBF is drawn as the text "BF" at row 2 + B, columns 44 + 2 F and on.
    struct Row {
        int attribute;
        int fg, bg;
    };
    // IBM 1 blue is ANSI 4, IBM 6 brown is ANSI 3, IBM 4 red is ANSI 1.
    const Row rows[] = {{0x1E, 93, 44}, {0x07, 37, 40}, {0x64, 31, 43}, {0x4F, 97, 41}, {0x09, 94, 40}};
    for (const Row& row : rows) {
        const int top = 2 + (row.attribute >> 4);
        const int left = 44 + 2 * (row.attribute & 0x0F);
        const std::vector<PaneCell> cells = tmux.cellsOfRow(top);
        ASSERT_GT(cells.size(), static_cast<size_t>(left + 1)) << tmux.captureWithColours();
        for (int column : {left, left + 1}) {
            EXPECT_EQ(cells[static_cast<size_t>(column)].fg, row.fg) << "attribute " << row.attribute;
            EXPECT_EQ(cells[static_cast<size_t>(column)].bg, row.bg) << "attribute " << row.attribute;
        }
    }
}

TEST_F(TerminalCard, EchoesTheKeyWordOfAltA) {
    tmux.sendKeys({"M-a"});
    EXPECT_TRUE(tmux.waitForTextAt(20, 7, "1E00")) << tmux.dump();
    tmux.sendKeys({"F1"});
    EXPECT_TRUE(tmux.waitForTextAt(20, 7, "3B00")) << tmux.dump();
    tmux.sendText("v");
    EXPECT_TRUE(tmux.waitForTextAt(20, 7, "2F76")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText("1E00 3B00 2F76")) << tmux.dump();
}

// tmux sends each key the way it sends it to any program in a pane; every one must reach
// the program as its BIOS word.
TEST_F(TerminalCard, KeysAsTmuxSendsThemGiveTheirBiosWords) {
    tmux.sendKeys(
        {"Home", "End", "PageUp", "PageDown", "IC", "DC", "Up", "Down", "Left", "Right", "F1", "F5", "F10"});
    EXPECT_TRUE(tmux.waitForText("4700 4F00 4900 5100 5200 5300 4800 5000 4B00 4D00 3B00 3F00 4400"))
        << tmux.dump();
    tmux.sendKeys({"F12", "BTab", "BSpace", "Tab", "Enter", "C-a", "C-Left", "C-Right", "M-Up", "C-PageUp",
                   "S-F1", "C-F1", "M-F1"});
    EXPECT_TRUE(tmux.waitForText("8600 0F00 0E08 0F09 1C0D 1E01 7300 7400 9800 8400 5400 5E00 6800"))
        << tmux.dump();
    tmux.sendText("é€x");
    EXPECT_TRUE(tmux.waitForText("6800 0082 2D78")) << "é is 0x82, € has no code page 437 form\n"
                                                    << tmux.dump();
}

// Other terminals' bytes typed into the pane: rxvt and screen put an ESC before a key's
// sequence for Alt, the Linux console sends Shift-F1 as CSI 25~, and Alt with a shifted
// symbol or the blank is Alt on that key of the PC keyboard.
TEST_F(TerminalCard, OtherTerminalsBytesGiveTheirBiosWords) {
    tmux.sendText("\x1b\x1b[A");
    tmux.sendText("\x1b\x1bOP");
    tmux.sendText("\x1b[25~");
    tmux.sendText("\x1b!");
    tmux.sendKeys({"M-?", "M-Space"});
    EXPECT_TRUE(tmux.waitForText("9800 6800 5400 7800 3500 3920")) << tmux.dump();
}

TEST_F(TerminalCard, EchoesAMouseClickAtItsCell) {
    tmux.click(3, 17);
    EXPECT_TRUE(tmux.waitForText("left press at 3,17; left release at 3,17;")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText("Pointer: row 3, column 17, buttons 0")) << tmux.dump();
}

// Every text of the card fits its row: the labels, and the mouse reports of a large window
// (the newest that fit, never one cut at the screen's edge).
TEST_F(TerminalCard, TextsFitTheirRows) {
    EXPECT_TRUE(tmux.waitForTextAt(18, 40, "  Colours: background down, text across")) << tmux.dump();
    tmux.resize(110, 200);
    tmux.click(105, 150, 2);
    tmux.click(105, 150, 2);
    EXPECT_TRUE(tmux.waitForTextAt(22, 0, "Mouse: right press at 105,150; right release at 105,150; "))
        << tmux.dump();
}

TEST_F(TerminalCard, TooSmallTerminalShowsTheNoticeUntilLargeEnough) {
    tmux.resize(24, 80);
    EXPECT_TRUE(tmux.waitForText("This one is 80 x 24.")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText("80 x 25")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText("Esc or Ctrl-C ends Kordane")) << tmux.dump();
    tmux.sendKeys({"M-a"});  // dropped while the notice shows
    tmux.resize(25, 80);
    EXPECT_TRUE(tmux.waitForText("Esc leaves")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextGone("This one is")) << tmux.dump();
    tmux.sendText("v");
    EXPECT_TRUE(tmux.waitForTextAt(20, 7, "2F76")) << tmux.dump();
    EXPECT_FALSE(tmux.waitForText("1E00", 0)) << "the key typed at the notice never arrived\n" << tmux.dump();
}

TEST_F(TerminalCard, EscGivesTheTerminalBack) {
    tmux.sendKeys({"Escape"});
    EXPECT_EQ(tmux.waitForExit(), 0) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText(TmuxSession::PROMPT)) << tmux.dump();
    EXPECT_FALSE(tmux.alternateScreen());
    // Echo and line editing are back: typed text shows, and the shell runs it.
    tmux.sendText("echo restored-$((6*7))");
    EXPECT_TRUE(tmux.waitForText("echo restored-$((6*7))")) << tmux.dump();
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitForText("restored-42")) << tmux.dump();
}

TEST_F(TerminalCard, TerminationSignalRestoresTheTerminal) {
    const int pid = tmux.programPid();
    ASSERT_GT(pid, 0) << tmux.dump();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(tmux.waitForExit().has_value()) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText(TmuxSession::PROMPT)) << tmux.dump();
    EXPECT_FALSE(tmux.alternateScreen());
    tmux.sendText("echo after-$((2+3))");
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitForText("after-5")) << tmux.dump();
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// The card run with the colour fallbacks chosen from the environment.
TEST(TerminalCardColours, FallbacksChosenFromTheEnvironment) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    struct Run {
        const char* name;
        const char* variable;
        const char* value;
        const char* term;
        int attribute;
        PaneCell want;
    };
    // Attribute 0x1E: bright yellow on blue; 0x70 black on grey (reverse on a mono display).
    const Run runs[] = {
        {"KORDCOLORS=8: bright as bold", "KORDCOLORS", "8", "tmux-256color", 0x1E, {U'1', 33, 44, true}},
        {"TERM=screen guesses 8 colours", "KORDANE_UNUSED", "", "screen", 0x1E, {U'1', 33, 44, true}},
        {"NO_COLOR: mono reverse",
         "NO_COLOR",
         "1",
         "tmux-256color",
         0x70,
         {U'7', 39, 49, false, false, false, true}},
    };
    for (const Run& run : runs) {
        TmuxSession tmux;
        tmux.setEnv(run.variable, run.value);
        tmux.setTerm(run.term);
        ASSERT_TRUE(tmux.start({"--check-terminal"})) << run.name << "\n" << tmux.dump();
        ASSERT_TRUE(tmux.waitForText("Esc leaves")) << run.name << "\n" << tmux.dump();
        const std::vector<PaneCell> cells = tmux.cellsOfRow(2 + (run.attribute >> 4));
        const size_t column = static_cast<size_t>(44 + 2 * (run.attribute & 0x0F));
        ASSERT_GT(cells.size(), column) << run.name;
        const PaneCell& got = cells[column];
        EXPECT_EQ(got.ch, run.want.ch) << run.name;
        EXPECT_EQ(got.fg, run.want.fg) << run.name;
        EXPECT_EQ(got.bg, run.want.bg) << run.name;
        EXPECT_EQ(got.bold, run.want.bold) << run.name;
        EXPECT_EQ(got.reverse, run.want.reverse) << run.name;
    }
}

}  // namespace
}  // namespace kd
