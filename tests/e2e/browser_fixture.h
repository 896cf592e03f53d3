// The browser in the real binary under tmux, in a directory of the test's own: work/ is the
// start directory, data/ holds settings that skip the title screen (KORDDATA).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/start_settings.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {

namespace fs = std::filesystem;

class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        owned_ = std::make_unique<test::TestDirectory>("kd-browser-e2e");
        dir_ = owned_->path();
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "data");
        // Settings that skip the title screen, so the browser is the first screen.
        test::writeSettingsFile(dir_ / "data");
    }

    // A file written long ago, so that its cell shows the plain mark.
    void makeFile(const std::string& name, const std::string& content = "text\r\n") {
        const fs::path path = dir_ / "work" / name;
        test::writeFile(path, content);
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24 * 400));
    }

    bool start(TmuxSession& tmux) {
        tmux.setWorkDir((dir_ / "work").string());
        tmux.setEnv("KORDDATA", (dir_ / "data").string());
        return tmux.start() && tmux.waitForTextAt(24, 0, "INS║ Pmode: 0║");
    }

    fs::path dir_;

private:
    std::unique_ptr<test::TestDirectory> owned_;
};

}  // namespace kd
