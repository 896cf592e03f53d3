// The file operations in the real binary under tmux: two files tagged and copied into a
// subdirectory, one moved back over its original, one deleted with Alt-D.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "support/start_settings.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using test::readFile;

TEST(FileOpsEndToEnd, CopyTwoFilesIntoASubdirectoryMoveOneBackDeleteOne) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const test::TestDirectory dir("kd-fileops-e2e");
    fs::create_directories(dir / "work" / "SUB");
    fs::create_directories(dir / "data");
    test::writeSettingsFile(dir / "data");
    // Files written long ago, so that their cells show the plain and tagged marks.
    for (const auto& [name, content] : {std::pair{"A.TXT", "alpha"}, {"B.TXT", "beta"}, {"C.TXT", "gamma"}}) {
        test::writeFile(dir / "work" / name, content);
        fs::last_write_time(dir / "work" / name,
                            fs::last_write_time(dir / "work" / name) - std::chrono::hours(24 * 400));
    }

    TmuxSession tmux;
    tmux.setWorkDir((dir / "work").string());
    tmux.setEnv("KORDDATA", (dir / "data").string());
    // The work directory is the root of drive D:, so "SUB" typed at the prompt is D:\SUB.
    tmux.setEnv("KORDDRIVES", "D=" + (dir / "work").string());
    ASSERT_TRUE(tmux.start() && tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(5, 1, "SUB ")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(6, 1, "A.TXT")) << tmux.dump();

    tmux.sendKeys({"Down", "Space", "Down", "Space"});
    ASSERT_TRUE(tmux.waitForTextAt(7, 13, "◄")) << tmux.dump();
    tmux.sendKeys({"f"});
    ASSERT_TRUE(tmux.waitForTextAt(7, 33, "[C]opy   tagged files")) << tmux.dump();
    tmux.sendKeys({"c"});
    ASSERT_TRUE(tmux.waitForText("Enter path to copy to:")) << tmux.dump();
    tmux.sendText("SUB");
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitForTextAt(6, 13, "│")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(7, 13, "│")) << tmux.dump();
    EXPECT_EQ(readFile(dir / "work" / "SUB" / "A.TXT"), "alpha");
    EXPECT_EQ(readFile(dir / "work" / "SUB" / "B.TXT"), "beta");

    // Into SUB, and A.TXT moved back over the original.
    tmux.sendKeys({"Home", "d", "d"});
    ASSERT_TRUE(tmux.waitForTextAt(0, 22, "D:\\SUB")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, "A.TXT")) << tmux.dump();
    tmux.sendKeys({"Down", "Down", "Space", "f", "m"});
    ASSERT_TRUE(tmux.waitForText("Enter path to move files to:")) << tmux.dump();
    tmux.sendText("\\");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(" File Exist!  Overwrite? (y/n)")) << tmux.dump();
    tmux.sendKeys({"y"});
    EXPECT_TRUE(tmux.waitForTextAt(7, 1, "B.TXT")) << tmux.dump();
    EXPECT_FALSE(fs::exists(dir / "work" / "SUB" / "A.TXT"));
    EXPECT_EQ(readFile(dir / "work" / "A.TXT"), "alpha");

    // B.TXT deleted with Alt-D: its cell is marked.
    tmux.sendKeys({"Down", "Down", "M-d"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 8, " DELETE  FILE?  (y/n) ")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(1, 51, "B.TXT")) << tmux.dump();
    tmux.sendKeys({"y"});
    EXPECT_TRUE(tmux.waitForTextAt(7, 13, "▒")) << tmux.dump();
    EXPECT_FALSE(fs::exists(dir / "work" / "SUB" / "B.TXT"));
    EXPECT_EQ(readFile(dir / "work" / "B.TXT"), "beta");

    EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
