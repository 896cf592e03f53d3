// The status line on row 24 clicked column by column in the whole program: each target
// flips its one setting and shows it, and the separators between them do nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/settings.h"
#include "support/session.h"
#include "support/start_settings.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

constexpr int STATUS_ROW = 24;
constexpr uint8_t BLINK_BIT = 0x80;

// What a left click on a stretch of the status line does.
enum class Shows { setting, statistics, tagsTurned, nothing };

struct StatusTarget {
    const char* name;
    int first;  // columns
    int last;
    Shows shows;
    void (*flip)(Settings&);  // the change to the settings, for Shows::setting
};

// The pointer's box on the main screen is columns 1 to 78: a click at column 0 or 79, where
// a PC's pointer never is, does nothing.
const StatusTarget TARGETS[] = {
    {"outside the pointer's box", 0, 0, Shows::nothing, nullptr},
    {"INS: statistics", 1, 2, Shows::statistics, nullptr},
    {"separator", 3, 3, Shows::nothing, nullptr},
    {"Pmode: next mode", 4, 12, Shows::setting,
     [](Settings& s) { s.printMode = uint8_t((s.printMode + 1) % 4); }},
    {"separator", 13, 13, Shows::nothing, nullptr},
    {"Header", 14, 26, Shows::setting, [](Settings& s) { s.headerOff = s.headerOff ? 0 : 1; }},
    {"separator", 27, 27, Shows::nothing, nullptr},
    {"All Tag Tog", 28, 40, Shows::tagsTurned, nullptr},
    {"separator", 41, 41, Shows::nothing, nullptr},
    {"box graphics", 42, 68, Shows::setting, [](Settings& s) { s.boxGraphics = s.boxGraphics ? 0 : 1; }},
    {"separator", 69, 69, Shows::nothing, nullptr},
    {"blink", 70, 70, Shows::setting, [](Settings& s) { s.cursorColour ^= BLINK_BIT; }},
    {"separator", 71, 71, Shows::nothing, nullptr},
    {"sound", 72, 72, Shows::setting, [](Settings& s) { s.soundOff = s.soundOff ? 0 : 1; }},
    {"separator", 73, 73, Shows::nothing, nullptr},
    {"auto-tag advance", 74, 74, Shows::setting,
     [](Settings& s) { s.autoTagAdvance = s.autoTagAdvance ? 0 : 1; }},
    {"separator", 75, 75, Shows::nothing, nullptr},
    {"line numbers", 76, 76, Shows::setting, [](Settings& s) { s.lineNumbers = s.lineNumbers ? 0 : 1; }},
    {"separator", 77, 77, Shows::nothing, nullptr},
    {"filter", 78, 78, Shows::setting, [](Settings& s) { s.filterOn = s.filterOn ? 0 : 1; }},
    {"outside the pointer's box", 79, 79, Shows::nothing, nullptr},
};

// The status line as it must stand for these settings: its texts, and each switch glyph in
// cursorColour when on, in highlightColour when off.
void expectStatusLineOf(const Session& s, const Settings& want, const std::string& where) {
    const std::string header = want.headerOff == 0 ? " ON  " : " OFF ";
    const std::string box = want.boxGraphics == 0 ? "IBM Box Graphics         " : "User Defined Box Graphics";
    EXPECT_EQ(s.text(STATUS_ROW, 0, 80), "INS║ Pmode: " + std::to_string(want.printMode) +
                                             "║ Header:" + header + "║ All Tag Tog ║ " + box + "║ ☼ ♫ ◄ # § ")
        << where << "\n"
        << s.dump();
    const struct {
        int column;
        bool on;
    } glyphs[] = {{70, (want.cursorColour & BLINK_BIT) != 0},
                  {72, want.soundOff == 0},
                  {74, want.autoTagAdvance != 0},
                  {76, want.lineNumbers != 0},
                  {78, want.filterOn != 0}};
    for (const auto& glyph : glyphs)
        EXPECT_SCREEN_ATTR(s, STATUS_ROW, glyph.column, glyph.on ? want.cursorColour : want.highlightColour)
            << where << ", glyph at column " << glyph.column;
}

class StatusLineClicks : public ::testing::Test {
protected:
    StatusLineClicks() : kordData_("KORDDATA", (dir_ / "data").string()) {
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "work");
        writeSettingsFile(dir_ / "data");
        writeFile(dir_ / "work" / "A.TXT", "  indented\r\n");
        writeFile(dir_ / "work" / "B.TXT", "b\r\n");
    }

    // The program on its main screen, the cursor on A.TXT (row 7, column 1).
    Session& start() {
        session_.reset();
        session_ = std::make_unique<Session>(programOptions(dir_ / "work"));
        session_->start();
        session_->press("Down");
        session_->press("Down");
        EXPECT_SCREEN_TEXT(*session_, 7, 1, "A.TXT");
        return *session_;
    }

    TestDirectory dir_{"kd-status-line"};
    ScopedEnv kordData_;
    std::unique_ptr<Session> session_;
};

// Every column of row 24, one fresh program each: the settings after the click are those
// before with the target's one change, and the status line shows them.
TEST_F(StatusLineClicks, EachColumnActsAsItsTargetAndNoOther) {
    for (const StatusTarget& target : TARGETS) {
        for (int column = target.first; column <= target.last; ++column) {
            const std::string where = std::string(target.name) + " at column " + std::to_string(column);
            Session& s = start();
            const Settings before = settings;
            const std::string grid = s.text(7, 1, 13) + s.text(8, 1, 13);
            s.click(STATUS_ROW, column);
            Settings want = before;
            if (target.flip) target.flip(want);
            EXPECT_EQ(std::memcmp(settings.bytes(), want.bytes(), SETTINGS_BYTES), 0)
                << where << ": the settings changed otherwise";
            const bool statistics = s.text(9, 28, 14) == " LEFT MARGIN: ";
            EXPECT_EQ(statistics, target.shows == Shows::statistics) << where << "\n" << s.dump();
            if (statistics) {
                EXPECT_SCREEN_TEXT(s, 7, 27, "╔═A.TXT") << where;
                s.press("Esc");
            }
            const bool turned = s.text(7, 13, 1) == "◄" && s.text(8, 13, 1) == "◄";
            EXPECT_EQ(turned, target.shows == Shows::tagsTurned) << where << "\n" << s.dump();
            if (target.shows == Shows::nothing) {
                EXPECT_EQ(s.text(7, 1, 13) + s.text(8, 1, 13), grid) << where << ": the grid changed";
            }
            expectStatusLineOf(s, want, where);
            // The cursor bar is painted in the cursor colour as it now stands, blink included.
            EXPECT_SCREEN_ATTR(s, 7, 1, want.cursorColour) << where;
            EXPECT_TRUE(s.running()) << where;
        }
    }
}

// A second click on a switch flips it back, so each is a toggle and not a set.
TEST_F(StatusLineClicks, ASecondClickOnASwitchPutsItBack) {
    Session& s = start();
    const Settings before = settings;
    for (int column : {14, 42, 70, 72, 74, 76, 78}) {
        s.click(STATUS_ROW, column);
        s.click(STATUS_ROW, column);
        EXPECT_EQ(std::memcmp(settings.bytes(), before.bytes(), SETTINGS_BYTES), 0) << "column " << column;
    }
    expectStatusLineOf(s, before, "after the switches twice");
    // The print mode steps 0, 1, 2, 3 and round to 0.
    for (int step = 1; step <= 4; ++step) {
        s.click(STATUS_ROW, 8);
        EXPECT_EQ(settings.printMode, (before.printMode + step) % 4) << "step " << step;
        EXPECT_SCREEN_TEXT(s, STATUS_ROW, 12, std::to_string((before.printMode + step) % 4));
    }
}

}  // namespace
}  // namespace kd::test
