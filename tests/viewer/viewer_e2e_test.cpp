// The viewer in the real binary under tmux: V on a file, Page Down, End, and Esc back to
// the same browser screen; a walk through a line of many gigabytes that the terminal shows
// as the "Reading file ... " box and Esc stops; / to a text and n to its next line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/start_settings.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using test::TestDirectory;

TEST(ViewerEndToEnd, ViewPageDownEndAndBackToTheSameBrowserScreen) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const TestDirectory dir("kd-viewer-e2e");
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "data");
    test::writeSettingsFile(dir / "data");
    {
        std::ofstream text(dir / "work" / "LINES.TXT", std::ios::binary);
        for (int i = 1; i <= 1000; ++i) text << "text line " << i << "\n";
    }
    TmuxSession tmux;
    tmux.setWorkDir((dir / "work").string());
    tmux.setEnv("KORDDATA", (dir / "data").string());
    ASSERT_TRUE(tmux.start() && tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, "LINES.TXT")) << tmux.dump();
    tmux.sendKeys({"Down", "Down"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 1, "LINES.TXT")) << tmux.dump();
    const std::vector<std::string> browser = tmux.capture();

    tmux.sendKeys({"v", "v"});
    EXPECT_TRUE(tmux.waitForTextAt(0, 0, "text line 1 ")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(23, 0, "text line 24 ")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(24, 1, "LINES.TXT         [~Esc~~]")) << tmux.dump();
    tmux.sendKeys({"PageDown"});
    EXPECT_TRUE(tmux.waitForTextAt(0, 0, "text line 25 ")) << tmux.dump();
    tmux.sendKeys({"End"});
    EXPECT_TRUE(tmux.waitForTextAt(22, 0, "text line 1000")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(0, 0, "text line 978 ")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextGone("text line")) << tmux.dump();
    // The same screen, but for row 1's clock and free space, which may have moved on.
    std::vector<std::string> after = tmux.capture();
    ASSERT_EQ(after.size(), browser.size());
    after[1] = browser[1];
    EXPECT_EQ(after, browser) << tmux.dump();
    EXPECT_EQ(tmux.quit("Enter"), 0) << tmux.dump();
}

// The program in tmux on one file, viewed: the browser's cursor moved onto it, V V.
void viewTheFile(TmuxSession& tmux, const TestDirectory& dir, const std::string& name) {
    tmux.setWorkDir((dir / "work").string());
    tmux.setEnv("KORDDATA", (dir / "data").string());
    ASSERT_TRUE(tmux.start() && tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, name)) << tmux.dump();
    tmux.sendKeys({"Down", "Down"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 1, name)) << tmux.dump();
    tmux.sendKeys({"v", "v"});
    ASSERT_TRUE(tmux.waitForTextAt(24, 1, name)) << tmux.dump();
}

TEST(ViewerEndToEnd, AWalkThroughAHugeLineShowsTheReadingBoxAndEscStopsIt) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const TestDirectory dir("kd-viewer-e2e-walk");
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "data");
    test::writeSettingsFile(dir / "data");
    // A first line, then 64 GB of NUL bytes without a line feed: a sparse file.
    test::writeFile(dir / "work" / "HUGE.TXT", "top line\n");
    fs::resize_file(dir / "work" / "HUGE.TXT", uint64_t{64} << 30);
    TmuxSession tmux;
    viewTheFile(tmux, dir, "HUGE.TXT");
    ASSERT_TRUE(tmux.waitForTextAt(0, 0, "top line ")) << tmux.dump();
    tmux.sendKeys({"PageDown"});
    ASSERT_TRUE(tmux.waitForTextAt(8, 30, "║ Reading file ...  ║", 5000)) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextGone("Reading file")) << tmux.dump();
    // The page move stands on the line it reached: the long one, and the viewer stays.
    EXPECT_TRUE(tmux.waitForTextAt(0, 0, std::string(80, ' '))) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(24, 1, "HUGE.TXT          [~Esc~~]")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    EXPECT_EQ(tmux.quit("Enter"), 0) << tmux.dump();
}

bool sameColours(const PaneCell& a, const PaneCell& b) { return a.fg == b.fg && a.bg == b.bg; }

TEST(ViewerEndToEnd, SlashFindsATextAndNTheNextLineWithIt) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const TestDirectory dir("kd-viewer-e2e-search");
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "data");
    test::writeSettingsFile(dir / "data");
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "text line " + std::to_string(i) + (i == 120 || i == 250 ? " with a Needle in it\n" : "\n");
    test::writeFile(dir / "work" / "FIND.TXT", text);
    TmuxSession tmux;
    viewTheFile(tmux, dir, "FIND.TXT");
    ASSERT_TRUE(tmux.waitForTextAt(0, 0, "text line 1 ")) << tmux.dump();
    tmux.sendKeys({"/"});
    ASSERT_TRUE(tmux.waitForTextAt(24, 0, " /  ")) << tmux.dump();
    tmux.sendText("needle");
    ASSERT_TRUE(tmux.waitForTextAt(24, 0, " /needle ")) << tmux.dump();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitForTextAt(0, 0, "text line 120 with a Needle in it ")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(24, 1, "FIND.TXT          [~Esc~~]")) << tmux.dump();
    const std::vector<PaneCell> found = tmux.cellsOfRow(0);
    const PaneCell legend = tmux.cellsOfRow(24)[19];
    for (int column = 21; column < 27; ++column)
        EXPECT_TRUE(sameColours(found[column], legend)) << "column " << column << "\n"
                                                        << tmux.captureWithColours();
    EXPECT_FALSE(sameColours(found[20], legend)) << tmux.captureWithColours();
    EXPECT_FALSE(sameColours(found[27], legend)) << tmux.captureWithColours();
    tmux.sendKeys({"n"});
    EXPECT_TRUE(tmux.waitForTextAt(0, 0, "text line 250 with a Needle in it ")) << tmux.dump();
    EXPECT_TRUE(sameColours(tmux.cellsOfRow(0)[21], legend)) << tmux.captureWithColours();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    EXPECT_EQ(tmux.quit("Enter"), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
