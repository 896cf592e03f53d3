// The browser in the real binary under tmux, in a directory made by the test: names in
// their cells, tagging, the sort label, the statistics window and paging.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser_fixture.h"

namespace kd {
namespace {

using BrowserEndToEnd = BrowserFixture;

TEST_F(BrowserEndToEnd, NamesTagsSortLabelAndStatistics) {
    makeFile("ZULU.TXT", "one\r\n  two\r\n  three\r\n  four\r\n");
    makeFile("ALPHA.DOC");
    makeFile("README");
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, ".  ROOT")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(6, 1, "..          ┤")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(7, 1, "ALPHA.DOC   │")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(8, 1, "README      │")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(9, 1, "ZULU.TXT    │")) << tmux.dump();

    tmux.sendKeys({"Down", "Down", "Space"});
    EXPECT_TRUE(tmux.waitForTextAt(7, 13, "◄")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(0, 1, "Copies:     1")) << tmux.dump();

    tmux.sendKeys({"C-x"});
    EXPECT_TRUE(tmux.waitForTextAt(2, 31, "Extension sort on")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(7, 1, "README      │")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(8, 1, "ALPHA.DOC   │")) << tmux.dump();

    tmux.sendKeys({"Down", "Down", "Down", "Down", "F8"});
    EXPECT_TRUE(tmux.waitForTextAt(7, 29, "ZULU.TXT")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(9, 29, "LEFT MARGIN:    2")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(11, 29, "LONGEST LINE:   6")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextGone("LEFT MARGIN:")) << tmux.dump();
}

// The reading of the directory after a viewing puts up no sort label box. The box stands
// on the terminal only while a reading that fails beeps (the directory was removed in the
// meantime), so the bytes sent to the terminal are read, with and without a viewing first.
TEST_F(BrowserEndToEnd, TheReadingAfterAViewingShowsNoSortLabel) {
    for (const bool viewed : {false, true}) {
        SCOPED_TRACE(viewed ? "after a viewing" : "without a viewing");
        fs::create_directories(dir_ / "work");
        makeFile("NOTES.TXT");
        TmuxSession tmux;
        tmux.recordOutput((dir_ / (viewed ? "viewed.out" : "plain.out")).string());
        ASSERT_TRUE(start(tmux)) << tmux.dump();
        if (viewed) {
            tmux.sendKeys({"Down", "Down", "v"});
            ASSERT_TRUE(tmux.waitForText("[V]iew file")) << tmux.dump();
            tmux.sendKeys({"v"});
            ASSERT_TRUE(tmux.waitForText("[~Esc~~]")) << tmux.dump();
            tmux.sendKeys({"Escape"});
            ASSERT_TRUE(tmux.waitForTextGone("[~Esc~~]")) << tmux.dump();
        }
        fs::remove_all(dir_ / "work");
        tmux.sendKeys({"C-r"});
        // The start directory is gone: the reading beeps and goes on at the root of C:.
        ASSERT_TRUE(tmux.waitForTextAt(0, 22, "C:\\═")) << tmux.dump();
        ASSERT_EQ(tmux.quit(), 0) << tmux.dump();
        const std::string sent = tmux.recordedRun();
        ASSERT_NE(sent.find("\x1b[?1049l"), std::string::npos) << "the run was not recorded to its end";
        EXPECT_EQ(sent.find("Alpha sort on") != std::string::npos, !viewed);
    }
}

TEST_F(BrowserEndToEnd, PageDownWithThreeHundredFiles) {
    for (int i = 1; i <= 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d.TXT", i);
        makeFile(name);
    }
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(4, 1, "[~Page Dn~]")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(23, 66, "P112.TXT")) << tmux.dump();
    tmux.sendKeys({"PageDown"});
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, "P113.TXT")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(23, 66, "P226.TXT")) << tmux.dump();
    tmux.sendKeys({"PageDown"});
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, "P227.TXT")) << tmux.dump();
    tmux.sendKeys({"PageDown"});
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, ".  ROOT")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(7, 1, "P001.TXT")) << tmux.dump();
}

// The mouse's text pointer starts on row 5, column 13, the mark position of the first
// cell: the directory mark "┤" is under it and shows once the pointer moves away.
TEST_F(BrowserEndToEnd, StartPointerLiesOverTheFirstCellsDirectoryMark) {
    makeFile("ONE.TXT");
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, ".  ROOT     ◘")) << tmux.dump();
    tmux.mouseMove(12, 40);
    EXPECT_TRUE(tmux.waitForTextAt(5, 1, ".  ROOT     ┤")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(12, 40, "◘")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(6, 1, "..          ┤")) << tmux.dump();
}

// A key typed while a button is held on the menu bar: the wait for the release goes on
// reading the terminal, so the release opens the pull-down and Esc closes it.
TEST_F(BrowserEndToEnd, KeyTypedWhileAButtonIsHeldLeavesTheReleaseSeen) {
    makeFile("ONE.TXT");
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    tmux.mousePress(3, 19);
    tmux.sendText("a");
    tmux.mouseRelease(3, 19);
    EXPECT_TRUE(tmux.waitForText("[V]iew file")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextGone("[V]iew file")) << tmux.dump();
}

// F8 on a file whose reads would block until more comes (the kernel log, here through a
// symlink) shows what there is at once, and Esc closes the window.
TEST_F(BrowserEndToEnd, StatisticsOfAFileWhoseReadsWouldBlockShowWhatThereIs) {
    const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be read here";
    ::close(probe);
    fs::create_symlink("/proc/kmsg", dir_ / "work" / "KMSG");
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, "KMSG")) << tmux.dump();
    tmux.sendKeys({"Down", "Down", "F8"});
    EXPECT_TRUE(tmux.waitForTextAt(9, 29, "LEFT MARGIN:")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_TRUE(tmux.waitForTextGone("LEFT MARGIN:")) << tmux.dump();
}

}  // namespace
}  // namespace kd
