// The box-character window: each slot asked in turn over its current character, an empty
// entry keeping it, Esc or the right button stopping with the changes made so far.
#include <gtest/gtest.h>

#include <string>

#include "setup/box_chars_editor.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

using BoxCharsEditor = SetupScreen;

// The length is given, so blanks and the full USER_BOX_CHARS characters are compared without
// relying on a terminating zero.
std::string userChars() { return std::string(settings.userBoxChars, USER_BOX_CHARS); }

TEST_F(BoxCharsEditor, AsksEachSlotInTurnAndTakesWhatIsTyped) {
    Session& s = open(editUserBoxChars);
    EXPECT_SCREEN_TEXT(s, 12, 5, "╔═");
    EXPECT_SCREEN_TEXT(s, 17, 49, "═╝");
    EXPECT_SCREEN_ATTR(s, 12, 5, settings.normalColour);
    EXPECT_SCREEN_TEXT(s, 13, 7, "Change IBM Character   ┌");
    EXPECT_SCREEN_TEXT(s, 15, 7, "                 to:   +");
    EXPECT_EQ(s.cursorRow(), 15);
    EXPECT_EQ(s.cursorColumn(), 30);
    EXPECT_EQ(s.console().cursorShape(), CursorShape::underline);

    // Indexed by slot: the blank at 3 and the g at 7 are never typed, they only keep the later
    // characters lined up.
    const std::string typed = "abc d fg ij";  // a blank is typed as a character too
    for (int slot = 0; slot < 11; ++slot) {
        SCOPED_TRACE(slot);
        if (slot == 3 || slot == 7) {
            s.press("Enter");  // kept
        } else {
            s.type(std::string(1, typed[slot]));
            s.press("Enter");
        }
    }
    EXPECT_SCREEN_TEXT(s, 13, 30, "Other characters");
    EXPECT_SCREEN_TEXT(s, 14, 30, "       above 127");
    EXPECT_SCREEN_TEXT(s, 15, 30, "#");
    s.type("*");
    s.press("Enter");
    EXPECT_EQ(screenReturns(), 1);
    // Slots 3 and 7 keep their default +, slots 5 and 8 hold the typed blanks, and the twelfth
    // slot, for the other characters, takes the star.
    EXPECT_EQ(userChars(), "abc+d f+ ij*");
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    EXPECT_EQ(s.console().cursorShape(), CursorShape::hidden);
}

// The typed character replaces the old one at column 30, for an ordinary slot and for the
// twelfth; nothing is left beside it at column 31.
TEST_F(BoxCharsEditor, TheTypedCharacterStandsOverTheOldOne) {
    Session& s = open(editUserBoxChars);
    s.type("a");
    EXPECT_SCREEN_TEXT(s, 15, 29, " a ");
    EXPECT_EQ(s.cursorColumn(), 31);
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 15, 29, " + ");
    EXPECT_EQ(s.cursorColumn(), 30);
    for (int slot = 1; slot < 11; ++slot) s.press("Enter");
    s.type("*");
    EXPECT_SCREEN_TEXT(s, 15, 29, " * ");
}

TEST_F(BoxCharsEditor, ShowsEachSlotsIbmCharacter) {
    Session& s = open(editUserBoxChars);
    const char* const glyphs[] = {"┌", "┐", "└", "┘", "┼", "│", "─", "├", "┤", "┬", "┴"};
    for (const char* glyph : glyphs) {
        EXPECT_SCREEN_TEXT(s, 13, 30, glyph);
        s.press("Enter");
    }
    // Eleven empty entries leave the defaults as they were, with the twelfth slot still to be
    // answered.
    EXPECT_EQ(userChars(), "+++++|-++++#");
}

TEST_F(BoxCharsEditor, EscOrTheRightButtonStopsKeepingTheSlotsChanged) {
    Session& s = open(editUserBoxChars);
    s.type("1");
    s.press("Enter");
    s.type("2");
    s.press("Enter");
    // This 3 is typed but not entered, so Esc drops it and slot 2 stays +.
    s.type("3");
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(userChars(), "12+++|-++++#");
    s.press("a");  // opens it again
    // An empty entry and then a right click change nothing: the 1 and 2 stored before survive the
    // second opening.
    s.press("Enter");
    s.rightClick(15, 30);
    EXPECT_EQ(screenReturns(), 2);
    EXPECT_EQ(userChars(), "12+++|-++++#");
}

}  // namespace
}  // namespace kd::test
