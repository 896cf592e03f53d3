// End to end in tmux: the real binary tags two files, prints them through P, P into a file
// named as the output device, and the file holds the run's bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/settings.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

TEST(PrintEndToEnd, TagPrintPrintLeavesTheRunInTheDeviceFile) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/kdpe-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // Removed however the test ends.
    struct RemoveAll {
        fs::path path;
        ~RemoveAll() { fs::remove_all(path); }
    } cleanup{root};
    const fs::path files = root / "files";
    const fs::path data = root / "data";
    fs::create_directories(files);
    fs::create_directories(data);
    std::ofstream(files / "a.txt", std::ios::binary) << "alpha\nbeta\n";
    std::ofstream(files / "b.txt", std::ios::binary) << "gamma\n";
    const std::string device = (root / "out.prn").string();
    Settings s = builtInSettings();
    s.pauseAtTitle = 0;
    s.outputPort = OUTPUT_NAMED;
    std::memcpy(s.outputDevice, device.data(), device.size());
    s.outputDeviceLength = uint8_t(device.size());
    {
        std::ofstream out(data / "kord6.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.bytes()), SETTINGS_BYTES);
    }
    chmod((data / "kord6.dat").c_str(), 0600);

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
        // Keys typed while the run ends are flushed before the browser waits again, so Esc
        // is sent until the Quit pull-down answers it.
        bool quitShown = false;
        for (int attempt = 0; attempt < 20 && !quitShown; ++attempt) {
            tmux.sendKeys({"Escape"});
            quitShown = tmux.waitForText("Quit Kordane?", 500);
        }
        ASSERT_TRUE(quitShown) << tmux.dump();
        tmux.sendKeys({"y"});
        EXPECT_EQ(tmux.waitForExit(), 0);
    }
    std::ifstream in(device, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alpha\r\nbeta\r\n\r\fgamma\r\n\r\f");
}

}  // namespace
}  // namespace kd
