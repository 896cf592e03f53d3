// The help screens in the real binary under tmux: F1 opens the Help pull-down, its F1 the
// help page, whose F10 shows the mouse summary and leaves; Esc twice comes back to the
// browser exactly as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class HelpEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/kd-help-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "work" / "LETTER.TXT") << "Dear reader\r\n";
        // Settings that skip the title screen, so the browser is the first screen.
        Settings start = builtInSettings();
        start.pauseAtTitle = 0;
        std::ofstream(dir_ / "data" / "kord6.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(start.bytes()), SETTINGS_BYTES);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    fs::path dir_;
};

// The pane's rows with their colours, but for the free-space figure on row 1, which follows
// the disk the machine shares.
std::vector<std::string> browserRows(const TmuxSession& tmux) {
    std::vector<std::string> rows;
    std::istringstream lines(tmux.captureWithColours());
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    if (rows.size() > 1) rows[1] = tmux.textAt(1, 0, 60);
    return rows;
}

TEST_F(HelpEndToEnd, F1F1F10AndEscTwiceComeBackToAnUnchangedBrowser) {
    TmuxSession tmux;
    tmux.setWorkDir((dir_ / "work").string());
    tmux.setEnv("KORDDATA", (dir_ / "data").string());
    ASSERT_TRUE(tmux.start() && tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║")) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, "LETTER.TXT")) << tmux.dump();
    const std::vector<std::string> browser = browserRows(tmux);

    tmux.sendKeys({"F1"});
    ASSERT_TRUE(tmux.waitForTextAt(6, 60, "[H]elp screen")) << tmux.dump();
    tmux.sendKeys({"F1"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 2, "Use the cursor keys to move to the file you want to print."))
        << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(5, 2, "[ H]═════► Help menu")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(23, 61, "F10 Mouse Help")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(1, 65, "TODAY FILES")) << tmux.dump();

    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitForTextAt(10, 14, "MOUSE-KEYS F10=This screen")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(21, 14, "selects and the RIGHT Escapes.")) << tmux.dump();

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone("MOUSE-KEYS")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(6, 60, "[H]elp screen")) << "the Help pull-down is open again\n"
                                                            << tmux.dump();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone("[H]elp screen")) << tmux.dump();
    EXPECT_EQ(browserRows(tmux), browser) << tmux.dump();

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit Kordane?")) << tmux.dump();
    tmux.sendKeys({"y"});
    EXPECT_EQ(tmux.waitForExit(), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
