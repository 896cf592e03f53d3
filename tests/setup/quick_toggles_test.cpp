// The browser's quick set-up keys on their own: the line-number and mouse-button toggles
// with their message boxes, and the two start and exit questions.
#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "setup/quick_toggles.h"
#include "setup/start_exit_options.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

using QuickToggles = SetupScreen;

// The toggle runs at the next key; a button held meanwhile keeps its message on screen
// through the pause, so that it can be read.
template <void (*toggle)()>
void afterAKey() {
    readKey();
    toggle();
}

TEST_F(QuickToggles, LineNumbersFlipWithTheStatusLineAndAMessage) {
    Session& s = open(afterAKey<toggleLineNumbers>);
    EXPECT_SCREEN_ATTR(s, 24, 76, settings.highlightColour);
    s.mouseDown(12, 10);
    s.press("a");
    EXPECT_EQ(settings.lineNumbers, 1);
    EXPECT_SCREEN_TEXT(s, 20, 40, "╔═");
    EXPECT_SCREEN_TEXT(s, 22, 63, "═╝");
    EXPECT_SCREEN_TEXT(s, 21, 43, "Line numbering on:");
    EXPECT_SCREEN_ATTR(s, 24, 76, settings.cursorColour);
    EXPECT_EQ(s.tones().size(), 2u);  // the done beep
    s.mouseUp(12, 10);
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_SCREEN_TEXT(s, 21, 43, "                  ");

    s.mouseDown(12, 10);
    s.press("a");  // past the fixture's wait
    s.press("a");
    EXPECT_EQ(settings.lineNumbers, 0);
    EXPECT_SCREEN_TEXT(s, 21, 43, "Line numbering off:");
    EXPECT_SCREEN_ATTR(s, 24, 76, settings.highlightColour);
    s.mouseUp(12, 10);

    // Any value but 0 counts as on.
    s.press("a");
    settings.lineNumbers = 7;
    s.press("a");
    EXPECT_EQ(settings.lineNumbers, 0);
}

TEST_F(QuickToggles, MouseButtonsSwapAndSayWhichWayTheyWork) {
    Session& s = open(afterAKey<toggleMouseButtons>);
    s.mouseDown(5, 10);
    s.press("a");
    EXPECT_EQ(settings.mouseReversed, 1);
    EXPECT_SCREEN_TEXT(s, 12, 27, " MOUSE BUTTONS REVERSE");
    EXPECT_SCREEN_TEXT(s, 10, 25, "╔═");
    EXPECT_SCREEN_TEXT(s, 14, 54, "═╝");
    EXPECT_SCREEN_ATTR(s, 12, 27, settings.normalColour);
    s.mouseUp(5, 10);
    s.press("a");
    s.mouseDown(5, 10);
    s.press("a");
    EXPECT_EQ(settings.mouseReversed, 0);
    EXPECT_SCREEN_TEXT(s, 12, 27, "MOUSE BUTTONS SET NORMAL");
    s.mouseUp(5, 10);
    EXPECT_EQ(screenReturns(), 2);
    EXPECT_TRUE(s.tones().empty());
}

using StartExitOptions = SetupScreen;

TEST_F(StartExitOptions, AnyKeyButNPausesAndOnlyYClears) {
    struct Answers {
        const char* first;
        const char* second;
        uint8_t pauseAtTitle;
        uint8_t clearAtExit;
    };
    const Answers answers[] = {
        {"n", "y", 0, 1}, {"N", "Y", 0, 1}, {"y", "n", 1, 0}, {"x", "Enter", 1, 0}, {"Esc", "Esc", 1, 0},
    };
    for (const Answers& a : answers) {
        SCOPED_TRACE(std::string(a.first) + " " + a.second);
        screenReturns() = 0;
        Session& s = open(askStartExitOptions, [] {
            settings.pauseAtTitle = 5;
            settings.clearAtExit = 5;
        });
        EXPECT_SCREEN_TEXT(s, 7, 7, "╔═");
        EXPECT_SCREEN_TEXT(s, 18, 72, "═╝");
        EXPECT_SCREEN_ATTR(s, 7, 7, settings.highlightColour);
        EXPECT_SCREEN_TEXT(s, 17, 9, "Pause at Title screen? (Y/N)");
        EXPECT_SCREEN_ATTR(s, 17, 9, settings.highlightColour);
        s.press(a.first);
        EXPECT_EQ(settings.pauseAtTitle, a.pauseAtTitle);
        EXPECT_SCREEN_TEXT(s, 17, 9, "Clear screen at program exit? (Y/N)");
        s.press(a.second);
        EXPECT_EQ(settings.clearAtExit, a.clearAtExit);
        EXPECT_EQ(screenReturns(), 1);
        EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    }
}

}  // namespace
}  // namespace kd::test
