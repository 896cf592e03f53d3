// Temporary files beside a destination: made and removed through the directory's
// descriptor, and those that processes no longer running left behind removed when the next
// one is made there, whoever else's are left alone. Real processes give the pids.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temporary_files.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A child that waits until it is killed.
pid_t sleepingChild() {
    const pid_t pid = fork();
    if (pid == 0) {
        pause();
        _exit(0);
    }
    return pid;
}

// The pid of a process that has ended (killed and reaped).
pid_t endedProcess() {
    const pid_t pid = sleepingChild();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(TemporaryFiles, MakingOneRemovesOnlyTheStaleFilesOfEndedProcesses) {
    const TestDirectory dir("kd-temporary");
    const pid_t ended = endedProcess();
    const pid_t living = sleepingChild();
    const std::string dead = std::to_string(ended);
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".kd-copy-" + dead + "-0", true},
        {".kd-copy-" + dead + "-17", true},
        {".kd-copy-" + std::to_string(living) + "-0", false},     // its process still runs
        {".kd-copy-" + std::to_string(getpid()) + "-99", false},  // this process's own
        {".kd-copy-" + dead + "-0.keep", false},                  // not of the pattern
        {".kd-copy-" + dead + "-", false},
        {"kd-copy-" + dead + "-0", false},
        {".kordane-pdf-" + dead + "-0", false},  // another prefix's
        {".kd-copy-" + dead + "-3", false},      // held locked by a process (another pid namespace's)
        {".kd-copy-" + dead + "-4", false},      // another user's
        {".kd-copy-" + dead + "-5", false},      // a directory
    };
    for (const Case& c : cases) {
        if (c.name.ends_with("-5")) {
            fs::create_directory(dir / c.name);
        } else {
            writeFile(dir / c.name, "partial");
        }
    }
    ASSERT_EQ(chown((dir / (".kd-copy-" + dead + "-4")).c_str(), 12345, 12345), 0);
    const int held = open((dir / (".kd-copy-" + dead + "-3")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // The lock is the child's: a process that never ends while the test looks.
    const pid_t holder = fork();
    if (holder == 0) {
        pause();
        _exit(0);
    }
    close(held);

    {
        const TemporaryFile made(dir.path().string(), "kd-copy");
        ASSERT_TRUE(made.opened()) << made.error();
        EXPECT_EQ(made.name().rfind(".kd-copy-" + std::to_string(getpid()) + "-", 0), 0u) << made.name();
        for (const Case& c : cases)
            EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
        EXPECT_TRUE(fs::exists(dir / made.name()));
    }
    std::vector<std::string> left;
    for (const Case& c : cases)
        if (!c.removed) left.push_back(c.name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(entriesOf(dir.path()), left) << "the file made is gone with its object";
    for (pid_t child : {living, holder}) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// Placing and removing go through the directory opened at the start: a directory renamed
// meanwhile keeps its file under the new name, and nothing is left in either place when the
// file is given up.
TEST(TemporaryFiles, ADirectoryRenamedMeanwhileGetsTheFileItHolds) {
    const TestDirectory dir("kd-temporary");
    fs::create_directory(dir / "target");
    {
        TemporaryFile placed((dir / "target").string(), "kd-copy");
        ASSERT_TRUE(placed.opened());
        ASSERT_EQ(write(placed.fd(), "whole", 5), 5);
        fs::rename(dir / "target", dir / "moved");
        fs::create_directory(dir / "target");  // another directory at the old name
        ASSERT_TRUE(placed.closeChecked());
        ASSERT_TRUE(placed.placeAs("copy.txt"));
    }
    EXPECT_EQ(readFile(dir / "moved" / "copy.txt"), "whole");
    EXPECT_EQ(entriesOf(dir / "moved"), std::vector<std::string>{"copy.txt"});
    EXPECT_TRUE(fs::is_empty(dir / "target"));
    {
        const TemporaryFile dropped((dir / "moved").string(), "kd-copy");
        ASSERT_TRUE(dropped.opened());
        fs::rename(dir / "moved", dir / "again");
    }
    EXPECT_EQ(entriesOf(dir / "again"), std::vector<std::string>{"copy.txt"});
}

// The fatal-signal path removes the open files, through their directories, at once.
TEST(TemporaryFiles, RemoveNowTakesEveryOpenFile) {
    const TestDirectory dir("kd-temporary");
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    TemporaryFile first((dir / "a").string(), "kd-copy");
    TemporaryFile second((dir / "b").string(), "kordane-pdf");
    ASSERT_TRUE(first.opened() && second.opened());
    fs::rename(dir / "b", dir / "c");
    removeTemporariesNow();
    EXPECT_TRUE(fs::is_empty(dir / "a"));
    EXPECT_TRUE(fs::is_empty(dir / "c"));
}

}  // namespace
}  // namespace kd::test
