// The file operations in the real binary under tmux: two files tagged and copied into a
// subdirectory, one moved back over its original, one deleted with Alt-D; signals that end
// the program in the middle of a copy or a move, and what they leave in the target.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// A sparse file of this size takes seconds to copy here, long enough to be caught at it.
constexpr std::uintmax_t BIG_FILE_BYTES = std::uintmax_t(2) << 30;
constexpr int COPY_DEADLINE_MS = 120000;
constexpr const char* CLONED_AT_ONCE =
    "the copy was done before it could be caught (a file system that clones files)";

// Polls until the condition holds or the deadline passes.
bool within(int timeoutMs, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The hidden temporary copies a directory holds.
std::vector<std::string> temporariesIn(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.path().filename().string().rfind(".kd-copy-", 0) == 0)
            names.push_back(entry.path().filename());
    return names;
}

// A directory on the machine's tmpfs, another file system than the test's own, or none
// where there is no /dev/shm.
std::unique_ptr<test::TestDirectory> otherDisk() {
    if (!fs::is_directory("/dev/shm")) return nullptr;
    return std::make_unique<test::TestDirectory>("kd-e2e", "/dev/shm");
}

// The program in tmux on a work directory (drive D:) holding SUB and a big sparse BIG.BIN,
// and drive E: on another file system.
struct CopyScene {
    test::TestDirectory dir{"kd-signal-e2e"};
    std::unique_ptr<test::TestDirectory> other = otherDisk();
    TmuxSession tmux;

    explicit CopyScene(std::uintmax_t bigBytes = BIG_FILE_BYTES) {
        fs::create_directories(dir / "work" / "SUB");
        fs::create_directories(dir / "data");
        test::writeSettingsFile(dir / "data");
        test::writeFile(dir / "work" / "BIG.BIN", "");
        fs::resize_file(dir / "work" / "BIG.BIN", bigBytes);
        test::writeFile(dir / "work" / "SMALL.TXT", "small");
        // Written long ago, so that their cells show the plain and tagged marks.
        for (const char* name : {"BIG.BIN", "SMALL.TXT"})
            fs::last_write_time(dir / "work" / name,
                                fs::last_write_time(dir / "work" / name) - std::chrono::hours(24 * 400));
    }
    // Starts the program and tags the entry on row (BIG.BIN is row 6, SMALL.TXT row 7).
    bool startAndTag(int row) {
        tmux.setWorkDir((dir / "work").string());
        tmux.setEnv("KORDDATA", (dir / "data").string());
        tmux.setEnv("KORDDRIVES",
                    "D=" + (dir / "work").string() + ";E=" + (other ? other->path().string() : ""));
        if (!tmux.start() || !tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║") ||
            !tmux.waitForTextAt(6, 1, "BIG.BIN"))
            return false;
        for (int down = 5; down < row; ++down) tmux.sendKeys({"Down"});
        tmux.sendKeys({"Space"});
        return tmux.waitForTextAt(row, 13, "◄");
    }
    // Waits until the copy's temporary file shows in target: false when the copy was done
    // before it could be seen (a file system that clones files at once).
    bool caughtWriting(const fs::path& target) {
        bool seen = false;
        const bool ended = within(COPY_DEADLINE_MS, [&] {
            seen = !temporariesIn(target).empty();
            return seen || fs::exists(target / "BIG.BIN");
        });
        EXPECT_TRUE(ended) << "neither the temporary file nor the copy came\n" << tmux.dump();
        return seen;
    }
    // F, then C or M, and the destination typed at the prompt.
    void transferTo(const char* item, const char* destination) {
        tmux.sendKeys({"f", item});
        tmux.waitForText("Enter path to");
        tmux.sendText(destination);
        tmux.sendKeys({"Enter"});
    }
};

// Each signal that ends the program, sent while a copy or a move is being written: the
// program ends, the temporary file is gone from the target, the source is whole.
TEST(FileOpsEndToEnd, ASignalDuringACopyOrAMoveLeavesNoTemporaryFile) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        int signalNumber;
        const char* item;  // c copy, m move (to another disk, so that it copies)
    };
    for (const Case& c : {Case{SIGTERM, "c"}, Case{SIGHUP, "m"}, Case{SIGINT, "c"}, Case{SIGQUIT, "m"}}) {
        SCOPED_TRACE(std::string(strsignal(c.signalNumber)) + (c.item[0] == 'm' ? ", move" : ", copy"));
        CopyScene scene;
        const bool move = c.item[0] == 'm';
        if (move && !scene.other) GTEST_SKIP() << "no /dev/shm for a second file system";
        const fs::path target = move ? scene.other->path() : scene.dir / "work" / "SUB";
        ASSERT_TRUE(scene.startAndTag(6)) << scene.tmux.dump();
        scene.transferTo(c.item, move ? "E:\\" : "SUB");
        if (!scene.caughtWriting(target)) GTEST_SKIP() << CLONED_AT_ONCE;
        const int pid = scene.tmux.programPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.signalNumber), 0);
        // The shell's own status line is not written after a SIGINT: the process is watched.
        EXPECT_TRUE(within(TmuxSession::DEFAULT_TIMEOUT_MS, [&] { return kill(pid, 0) != 0; }))
            << scene.tmux.dump();
        EXPECT_EQ(temporariesIn(target), std::vector<std::string>{});
        EXPECT_EQ(fs::file_size(scene.dir / "work" / "BIG.BIN"), BIG_FILE_BYTES) << "the source is whole";
        EXPECT_FALSE(fs::exists(target / "BIG.BIN"));
    }
}

// SIGKILL cannot be caught: its temporary file stays until the next run that copies into
// that directory, which removes it, its process being gone.
TEST(FileOpsEndToEnd, TheNextCopyRemovesTheTemporaryFileOfAKilledRun) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    CopyScene scene;
    const fs::path target = scene.dir / "work" / "SUB";
    ASSERT_TRUE(scene.startAndTag(6)) << scene.tmux.dump();
    scene.transferTo("c", "SUB");
    if (!scene.caughtWriting(target)) GTEST_SKIP() << CLONED_AT_ONCE;
    ASSERT_EQ(kill(scene.tmux.programPid(), SIGKILL), 0);
    ASSERT_TRUE(scene.tmux.waitForExit().has_value()) << scene.tmux.dump();
    ASSERT_EQ(temporariesIn(target).size(), 1u) << "a killed run leaves its file";

    TmuxSession again;
    again.setWorkDir((scene.dir / "work").string());
    again.setEnv("KORDDATA", (scene.dir / "data").string());
    again.setEnv("KORDDRIVES", "D=" + (scene.dir / "work").string());
    ASSERT_TRUE(again.start() && again.waitForTextAt(7, 1, "SMALL.TXT")) << again.dump();
    again.sendKeys({"Down", "Down", "Space", "f", "c"});
    ASSERT_TRUE(again.waitForText("Enter path to copy to:")) << again.dump();
    again.sendText("SUB");
    again.sendKeys({"Enter"});
    ASSERT_TRUE(again.waitForTextAt(7, 13, "│")) << again.dump();
    EXPECT_EQ(readFile(target / "SMALL.TXT"), "small");
    EXPECT_EQ(temporariesIn(target), std::vector<std::string>{});
    EXPECT_EQ(again.quit(), 0) << again.dump();
}

// The target directory renamed away while the copy is written: the copy ends where the
// directory went, and no temporary file stays there.
TEST(FileOpsEndToEnd, ATargetDirectoryRenamedDuringACopyKeepsNoTemporaryFile) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    CopyScene scene(std::uintmax_t(512) << 20);
    ASSERT_TRUE(scene.startAndTag(6)) << scene.tmux.dump();
    scene.transferTo("c", "SUB");
    const fs::path target = scene.dir / "work" / "SUB";
    if (!scene.caughtWriting(target)) GTEST_SKIP() << CLONED_AT_ONCE;
    const fs::path moved = scene.dir / "work" / "SUB2";
    fs::rename(target, moved);
    // The copy ends: the cell untagged, or a message box that waits for a key.
    ASSERT_TRUE(within(COPY_DEADLINE_MS, [&] {
        return scene.tmux.textAt(6, 13, 1) == "│" || scene.tmux.textAt(2, 3, 5) == "WRITE";
    })) << scene.tmux.dump();
    EXPECT_EQ(temporariesIn(moved), std::vector<std::string>{});
    EXPECT_EQ(fs::file_size(moved / "BIG.BIN"), std::uintmax_t(512) << 20);
    if (scene.tmux.textAt(2, 3, 5) == "WRITE") scene.tmux.sendKeys({"Escape"});
    EXPECT_EQ(scene.tmux.quit(), 0) << scene.tmux.dump();
}

}  // namespace
}  // namespace kd
