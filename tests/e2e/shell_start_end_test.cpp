// The real binary in tmux: the title, the main screen, the end through the Quit pull-down,
// the settings file it leaves behind for the next start, and the terminal given back when a
// signal ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "support/screen_texts.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

constexpr int PAUSE_AT_TITLE_OFFSET = 213;
constexpr int CLEAR_AT_EXIT_OFFSET = 215;
using test::MENU_BAR_WORDS;
using test::readBytes;

class ShellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        dir = std::make_unique<test::TestDirectory>("kd-shell-e2e");
        work = *dir / "work";
        data = *dir / "data";
        fs::create_directories(work);
        fs::create_directories(data);
    }

    // Writes a settings file of the built-in defaults with the given bytes changed, as the
    // program trusts it (owner read and write only), and returns its bytes.
    std::vector<uint8_t> writeSettings(std::initializer_list<std::pair<int, uint8_t>> changes) const {
        const Settings defaults = builtInSettings();
        std::vector<uint8_t> bytes(defaults.bytes(), defaults.bytes() + SETTINGS_BYTES);
        for (const auto& [offset, value] : changes) bytes[offset] = value;
        test::writeBytes(data / "kord6.dat", bytes);
        fs::permissions(data / "kord6.dat", fs::perms::owner_read | fs::perms::owner_write);
        return bytes;
    }

    // Called before start so that the program gets both. The working and data directories differ,
    // so a test can tell which of them the settings file went to.
    void prepare(TmuxSession& tmux) const {
        tmux.setWorkDir(work.string());
        tmux.setEnv("KORDDATA", data.string());
    }

    std::unique_ptr<test::TestDirectory> dir;
    fs::path work, data;
};

TEST_F(ShellEndToEnd, StartsAtTheTitleEndsThroughQuitAndWritesTheDefaults) {
    {
        TmuxSession tmux;
        prepare(tmux);
        ASSERT_TRUE(tmux.start()) << tmux.dump();
        ASSERT_TRUE(tmux.waitForTextAt(22, 55, " Press a key ")) << tmux.dump();
        tmux.sendKeys({"a"});
        ASSERT_TRUE(tmux.waitForTextAt(3, 16, MENU_BAR_WORDS)) << tmux.dump();
        ASSERT_EQ(tmux.quit(), 0) << tmux.dump();
        // Back on the terminal's own screen: the closing banner, then the shell's prompt.
        EXPECT_TRUE(tmux.waitForText("Kordane V6.4")) << tmux.dump();
        EXPECT_FALSE(tmux.alternateScreen());
        const std::vector<std::string> rows = tmux.capture();
        int bannerRow = -1, promptRow = -1;
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[r].find("       Kordane V6.4") == 0) bannerRow = r;
            if (rows[r].find(TmuxSession::PROMPT) != std::string::npos && bannerRow >= 0 && promptRow < 0)
                promptRow = r;
        }
        ASSERT_GE(bannerRow, 0) << tmux.dump();
        EXPECT_GT(promptRow, bannerRow) << tmux.dump();
        // highlightColour 0x31: blue on cyan.
        const std::vector<PaneCell> cells = tmux.cellsOfRow(bannerRow);
        ASSERT_GT(cells.size(), 7u);
        EXPECT_EQ(cells[7].ch, U'K');
        EXPECT_EQ(cells[7].fg, 34);
        EXPECT_EQ(cells[7].bg, 46);
    }
    const std::vector<uint8_t> saved = readBytes(data / "kord6.dat");
    const Settings defaults = builtInSettings();
    EXPECT_EQ(saved, std::vector<uint8_t>(defaults.bytes(), defaults.bytes() + SETTINGS_BYTES));
    EXPECT_FALSE(fs::exists(work / "kord6.dat")) << "KORDDATA decides where the file goes";
}

TEST_F(ShellEndToEnd, PauseAtTitleZeroGoesStraightToTheMainScreen) {
    const std::vector<uint8_t> bytes = writeSettings({{PAUSE_AT_TITLE_OFFSET, 0}});

    TmuxSession tmux;
    prepare(tmux);
    ASSERT_TRUE(tmux.start()) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(3, 16, MENU_BAR_WORDS)) << tmux.dump();
    EXPECT_NE(tmux.textAt(22, 55, 13), " Press a key ") << tmux.dump();
    ASSERT_EQ(tmux.quit("Enter"), 0) << tmux.dump();
    EXPECT_EQ(readBytes(data / "kord6.dat"), bytes) << "the loaded settings are written back as they were";
}

TEST_F(ShellEndToEnd, ClearAtExitLeavesTheShellPromptOnACleanScreen) {
    writeSettings({{PAUSE_AT_TITLE_OFFSET, 0}, {CLEAR_AT_EXIT_OFFSET, 1}});

    TmuxSession tmux;
    prepare(tmux);
    ASSERT_TRUE(tmux.start()) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(3, 16, MENU_BAR_WORDS)) << tmux.dump();
    ASSERT_TRUE(tmux.quit().has_value()) << tmux.dump();
    ASSERT_TRUE(tmux.waitForText(TmuxSession::PROMPT)) << tmux.dump();
    const std::vector<std::string> rows = tmux.capture();
    EXPECT_NE(rows[0].find(TmuxSession::PROMPT), std::string::npos) << "the prompt at the top\n"
                                                                    << tmux.dump();
    for (const std::string& row : rows) EXPECT_EQ(row.find("Kordane V6.4"), std::string::npos) << tmux.dump();
}

// In a terminal too small for the program (80 x 24 is a common default) Esc and Ctrl-C at
// the size notice end it cleanly: exit status 0, the terminal back, no settings written.
TEST_F(ShellEndToEnd, EscOrCtrlCAtTheSizeNoticeEndsTheProgramWithoutSaving) {
    // Both rounds share one data directory, so a file saved in the first would still be there in
    // the second.
    for (const char* key : {"Escape", "C-c"}) {
        TmuxSession tmux;
        prepare(tmux);
        ASSERT_TRUE(tmux.start()) << tmux.dump();
        ASSERT_TRUE(tmux.waitForText("Press a key")) << tmux.dump();
        tmux.resize(24, 80);
        // resize takes rows first, while the notice names columns first.
        ASSERT_TRUE(tmux.waitForText("This one is 80 x 24.")) << key << "\n" << tmux.dump();
        tmux.sendKeys({"y"});  // ignored
        tmux.sendKeys({key});
        const std::optional<int> code = tmux.waitForExit();
        ASSERT_TRUE(code.has_value()) << key << "\n" << tmux.dump();
        EXPECT_EQ(*code, 0) << key;
        EXPECT_FALSE(tmux.alternateScreen()) << key;
        EXPECT_FALSE(fs::exists(data / "kord6.dat")) << key << ": the settings were saved";
    }
}

// Signals whose default ends a program, sent to the running program: each gives the
// terminal back (the shell's line editing works again); the broken pipe's signal is
// ignored, and the program goes on to its normal end.
TEST_F(ShellEndToEnd, EveryEndingSignalGivesTheTerminalBackAndABrokenPipeEndsNothing) {
    writeSettings({{PAUSE_AT_TITLE_OFFSET, 0}});
    struct Ending {
        const char* name;
        int number;
    };
    for (const Ending& ending : {Ending{"SIGPWR", SIGPWR}, Ending{"SIGIO", SIGIO},
                                 Ending{"SIGRTMIN+3", SIGRTMIN + 3}, Ending{"SIGTRAP", SIGTRAP}}) {
        TmuxSession tmux;
        prepare(tmux);
        ASSERT_TRUE(tmux.start()) << tmux.dump();
        ASSERT_TRUE(tmux.waitForText(MENU_BAR_WORDS)) << ending.name << "\n" << tmux.dump();
        ASSERT_EQ(::kill(tmux.programPid(), ending.number), 0) << ending.name;
        ASSERT_TRUE(tmux.waitForExit().has_value()) << ending.name << "\n" << tmux.dump();
        EXPECT_FALSE(tmux.alternateScreen()) << ending.name;
        tmux.sendText("echo back-$((40+2))");
        tmux.sendKeys({"Enter"});
        EXPECT_TRUE(tmux.waitForText("back-42")) << ending.name << "\n" << tmux.dump();
    }
    TmuxSession tmux;
    prepare(tmux);
    ASSERT_TRUE(tmux.start()) << tmux.dump();
    ASSERT_TRUE(tmux.waitForText(MENU_BAR_WORDS)) << tmux.dump();
    ASSERT_EQ(::kill(tmux.programPid(), SIGPIPE), 0);
    EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
