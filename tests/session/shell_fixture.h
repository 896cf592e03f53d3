// What the shell's session tests share: a directory of the test's own with no KORDDATA
// (so the settings file is kord6.dat there), the settings file's bytes, and the marks that
// tell the pull-downs of the menu bar apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/dos.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::test {

namespace fs = std::filesystem;

constexpr uint8_t DEFAULT_HIGHLIGHT = 0x31;
constexpr uint8_t DEFAULT_MARK = 0x1F;
constexpr uint8_t DEFAULT_CURSOR = 0x6E;
constexpr int PAUSE_AT_TITLE_OFFSET = 213;

inline const char* const MENU_BAR_WORDS = " View  ║ Print ║ File ║ X Drive ║ Dir ║ Set  ║ Help ║ Quit Ko  ║";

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
    {"Quit", 5, 57, "  Quit Kordane?"},
};

inline std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> defaultBytes() {
    const Settings d = builtInSettings();
    return std::vector<uint8_t>(d.bytes(), d.bytes() + SETTINGS_BYTES);
}

// Runs the program in a directory of the test's own, with no KORDDATA, so the settings
// file is kord6.dat in that directory.
class ShellSession : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("KORDDATA");
        hadKordData = old != nullptr;
        if (old) oldKordData = old;
        unsetenv("KORDDATA");
        const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
        hadConfig = oldConfig != nullptr;
        if (oldConfig) this->oldConfig = oldConfig;
        char pattern[] = "/tmp/kd-shell-session-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The user's configuration directory is the test's own directory too, so the file
        // is kord6.dat there whether the program finds one at the start or not.
        base = pattern;
        dir = base / "kordane";
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(base);
        if (hadKordData) setenv("KORDDATA", oldKordData.c_str(), 1);
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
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
    std::string oldKordData;
    bool hadKordData = false;
    std::string oldConfig;
    bool hadConfig = false;
};

}  // namespace kd::test
