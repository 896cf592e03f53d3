// What the shell's session tests share: a directory of the test's own with no KORDDATA
// (so the settings file is kord6.dat there), the settings file's bytes, and the marks that
// tell the pull-downs of the menu bar apart.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/dos.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "support/screen_texts.h"
#include "support/session.h"
#include "support/test_files.h"

namespace kd::test {

namespace fs = std::filesystem;

constexpr uint8_t DEFAULT_HIGHLIGHT = 0x31;
constexpr uint8_t DEFAULT_MARK = 0x1F;
constexpr uint8_t DEFAULT_CURSOR = 0x6E;
constexpr int PAUSE_AT_TITLE_OFFSET = 213;

// Each pull-down of the ring, told apart by a text only it shows.
struct PullDownMark {
    const char* name;
    int row;
    int column;
    const char* text;
};
inline const PullDownMark RING[] = {
    {"View", 6, 17, "[V]iew file"},
    {"Print", 8, 25, "  [P]rint "},
    {"File", 7, 31, "  [C]opy   tagged files"},
    {"X Drive", 4, 38, "╝         ╚"},
    {"Dir", 6, 48, "[D] change Dir"},
    {"Set", 6, 55, "[S]ettings "},
    {"Help", 6, 60, "[H]elp screen"},
    {"Quit", 5, 57, QUIT_QUESTION},
};

inline std::vector<uint8_t> defaultBytes() {
    const Settings d = builtInSettings();
    return std::vector<uint8_t>(d.bytes(), d.bytes() + SETTINGS_BYTES);
}

// Runs the program in a directory of the test's own, with no KORDDATA, so the settings
// file is kord6.dat in that directory.
class ShellSession : public ::testing::Test {
protected:
    void SetUp() override {
        owned_ = std::make_unique<TestDirectory>("kd-shell-session");
        // The user's configuration directory is the test's own directory too, so the file
        // is kord6.dat there whether the program finds one at the start or not.
        base = owned_->path();
        dir = base / "kordane";
        fs::create_directories(dir);
        noKordData_ = std::make_unique<ScopedEnv>("KORDDATA");
        config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", base.string());
    }
    void TearDown() override {
        config_.reset();
        noKordData_.reset();
        owned_.reset();
    }

    // Starts past the title screen, on the main screen.
    void startOnMainScreen(Session& s) {
        s.start();
        ASSERT_SCREEN_TEXT(s, 22, 55, " Press a key ");
        s.press("Space");
        ASSERT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    }

    static bool shows(const Session& s, const PullDownMark& mark) {
        return s.text(mark.row, mark.column, utf8Cells(mark.text)) == mark.text;
    }

    fs::path base;
    fs::path dir;

private:
    std::unique_ptr<TestDirectory> owned_;
    std::unique_ptr<ScopedEnv> noKordData_;
    std::unique_ptr<ScopedEnv> config_;
};

}  // namespace kd::test
