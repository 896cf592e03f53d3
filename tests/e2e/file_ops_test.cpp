// The file operations in the real binary under tmux: two files tagged and copied into a
// subdirectory, one moved back over its original, one deleted with Alt-D.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileOpsEndToEnd, CopyTwoFilesIntoASubdirectoryMoveOneBackDeleteOne) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/kd-fileops-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};
    fs::create_directories(dir / "work" / "SUB");
    fs::create_directories(dir / "data");
    Settings start = builtInSettings();
    start.pauseAtTitle = 0;
    std::ofstream(dir / "data" / "kord6.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(start.bytes()), SETTINGS_BYTES);
    // Files written long ago, so that their cells show the plain and tagged marks.
    for (const auto& [name, content] : {std::pair{"A.TXT", "alpha"}, {"B.TXT", "beta"}, {"C.TXT", "gamma"}}) {
        std::ofstream(dir / "work" / name, std::ios::binary) << content;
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
    EXPECT_EQ(contentOf(dir / "work" / "SUB" / "A.TXT"), "alpha");
    EXPECT_EQ(contentOf(dir / "work" / "SUB" / "B.TXT"), "beta");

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
    EXPECT_EQ(contentOf(dir / "work" / "A.TXT"), "alpha");

    // B.TXT deleted with Alt-D: its cell is marked.
    tmux.sendKeys({"Down", "Down", "M-d"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 8, " DELETE  FILE?  (y/n) ")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(1, 51, "B.TXT")) << tmux.dump();
    tmux.sendKeys({"y"});
    EXPECT_TRUE(tmux.waitForTextAt(7, 13, "▒")) << tmux.dump();
    EXPECT_FALSE(fs::exists(dir / "work" / "SUB" / "B.TXT"));
    EXPECT_EQ(contentOf(dir / "work" / "B.TXT"), "beta");

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit Kordane?")) << tmux.dump();
    tmux.sendKeys({"y"});
    EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
}  // namespace kd
