/*
 * Runs the title screen on a test console to check when it waits for input and what it draws. The
 * console throws WaitedForInput where the program would wait for input, and waited() turns that
 * into an answer, so no test hangs. Settings, program state and console are global: SetUp resets
 * the state and installs a new console, and TearDown undoes this. resetMouse follows a change of
 * the mouse's availability, in SetUp as in the test without a mouse.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/settings.h"
#include "help/title_screen.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"
#include "support/clock_console.h"

namespace kd {
namespace {

// The title on a console with a mouse, and whether it went on or waited for input.
class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        clock = &test::installClockConsole();
        clock->mouse().setAvailable(true);
        resetMouse();
    }
    void TearDown() override {
        // The tests hold the console through the plain pointer clock, which owns nothing and must
        // not be used after this call.
        installConsole(nullptr);
        resetScreen();
        resetSettings();
    }
    // False means titleScreen returned by itself. On true the exception has left it at the wait,
    // so whatever follows the wait has not run.
    bool waited() {
        try {
            titleScreen();
            return false;
        } catch (const test::WaitedForInput&) {
            return true;
        }
    }
    test::ClockConsole* clock = nullptr;
};

// The cases share one console, so the one that must wait comes before the one that clicks.
TEST_F(TitleScreenTest, WaitsOnlyWhenPauseAtTitleIsOneAndNoButtonWasPressed) {
    struct Case {
        const char* name;
        uint8_t pauseAtTitle;
        bool click;
        bool waits;
    };
    const Case cases[] = {
        {"pause, no click", 1, false, true},
        {"pause, a click while starting", 1, true, false},
        {"shown without waiting", 2, false, false},
        {"shown without waiting, also 255", 255, false, false},
    };
    for (const Case& c : cases) {
        settings.pauseAtTitle = c.pauseAtTitle;
        if (c.click) {
            // Pressed and released before the title starts: a press that is already over counts,
            // not just a button still held.
            clock->mouse().button(MOUSE_LEFT, true);
            clock->mouse().button(MOUSE_LEFT, false);
        }
        EXPECT_EQ(waited(), c.waits) << c.name;
    }
}

TEST_F(TitleScreenTest, KeysTypedBeforeTheTitleDoNotPassIt) {
    clock->pushKey(0x1E61);
    clock->pushKey(0x1C0D);
    EXPECT_TRUE(waited());
    // The empty queue shows that the keys were thrown away and not left for the next screen.
    EXPECT_FALSE(clock->keyWaiting());
}

TEST_F(TitleScreenTest, WithoutAMouseOnlyAKeyPassesIt) {
    clock->mouse().setAvailable(false);
    resetMouse();
    clock->mouse().button(MOUSE_RIGHT, true);
    EXPECT_TRUE(waited());
}

TEST_F(TitleScreenTest, DrawsTheNameBoxTheVersionAndTheInvitation) {
    // With 2 the title draws and returns, so its cells can be read. The two colours differ, so an
    // attribute tells which setting it came from.
    settings.pauseAtTitle = 2;
    settings.highlightColour = 0x5A;
    settings.cursorColour = 0x4E;
    titleScreen();
    const Console& c = *clock;
    EXPECT_EQ(c.cellChar(22, 55), ' ');
    EXPECT_EQ(c.cellChar(22, 56), 'P');
    EXPECT_EQ(c.cellAttr(22, 56), 0x4E);
    EXPECT_EQ(c.cellChar(2, 3), 0xC9);    // ╔ of the name box
    EXPECT_EQ(c.cellChar(19, 50), 0xBC);  // ╝
    EXPECT_EQ(c.cellAttr(10, 20), 0x5A) << "the box is cleared in highlightColour";
    EXPECT_EQ(c.cellChar(4, 6), 0xDB) << "the K's first block";
    EXPECT_EQ(c.cellChar(17, 42), '(');
    EXPECT_EQ(c.cellChar(1, 59), 'K');
    EXPECT_EQ(c.cellChar(0, 57), 0xC9);  // ╔ of the version box
    EXPECT_EQ(c.cellChar(5, 79), 0xBC);
    EXPECT_EQ(c.cellChar(24, 0), 0xB1) << "the shaded background of a colour display";
    EXPECT_EQ(c.cellChar(4, 8), 0xBF) << "the K's shadow is drawn; its gap shows the box";
    EXPECT_EQ(c.cellChar(4, 9), ' ');
    EXPECT_EQ(c.cellAttr(4, 9), 0x5A);
}

}  // namespace
}  // namespace kd
