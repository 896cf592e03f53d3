// End to end in tmux: the real binary tags two files, prints them through P, P into a file
// named as the output device, and the file holds the run's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "support/start_settings.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

TEST(PrintEndToEnd, TagPrintPrintLeavesTheRunInTheDeviceFile) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // Short, so that the device's path fits the 40 characters of outputDevice.
    const test::TestDirectory root("kdpe");
    const fs::path files = root / "files";
    const fs::path data = root / "data";
    fs::create_directories(files);
    fs::create_directories(data);
    test::writeFile(files / "a.txt", "alpha\nbeta\n");
    test::writeFile(files / "b.txt", "gamma\n");
    const std::string device = (root / "out.prn").string();
    Settings s = test::settingsWithoutTitle();
    s.outputPort = OUTPUT_NAMED;
    std::memcpy(s.outputDevice, device.data(), device.size());
    s.outputDeviceLength = uint8_t(device.size());
    test::writeSettingsFile(data, s);

    {
        TmuxSession tmux;
        tmux.setWorkDir(files.string());
        tmux.setEnv("KORDDATA", data.string());
        ASSERT_TRUE(tmux.start({})) << tmux.dump();
        ASSERT_TRUE(tmux.waitForTextAt(7, 1, "a.txt")) << tmux.dump();
        // Down to a.txt, tag it and b.txt, then P opens the Print pull-down and P prints.
        tmux.sendKeys({"Down", "Down", "Space", "Down", "Space"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 13, "←")) << tmux.dump();
        tmux.sendKeys({"p"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 25, "  [P]rint ")) << tmux.dump();
        tmux.sendKeys({"p"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 13, "²")) << tmux.dump();
        EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
    }
    EXPECT_EQ(test::readFile(device), "alpha\r\nbeta\r\n\r\fgamma\r\n\r\f");
}

}  // namespace
}  // namespace kd
