// The DEFAULT SETTINGS screen on its own: its panel cell by cell, the flips by key and by
// click, the caution of the new copy date, the port's text and the screens it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/settings_screen.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

// Holds what the screen last returned, since the function handed to the fixture returns nothing.
// The value stays until the screen returns again, so a test reads it only after closing the
// screen.
SettingsLeft& lastLeft() {
    static SettingsLeft left = SettingsLeft::keepMenu;
    return left;
}

// Adapts the screen to the fixture: the result goes into lastLeft(), where the tests can look at
// it once the screen has closed.
void settingsScreen() { lastLeft() = defaultSettingsScreen(); }

// One selectable letter and its screen cell. The panel test checks how these cells look, and the
// click test checks that they act as their keys do.
struct ItemCell {
    char letter;
    int row;
    int column;
};
// The design's table of letters and their cells.
constexpr ItemCell ITEMS[] = {
    {'B', 9, 3},   {'P', 9, 54},  {'E', 11, 3},  {'H', 11, 54}, {'C', 13, 3},  {'U', 13, 32}, {'T', 13, 54},
    {'S', 15, 11}, {'O', 15, 32}, {'N', 15, 54}, {'F', 17, 16}, {'R', 17, 30}, {'M', 17, 54},
};

class SettingsScreen : public SetupScreen {
protected:
    // Settings that the panel must already show when it opens are changed in the callback; without
    // one the screen opens on the fixture's own settings.
    Session& openScreen(const std::function<void()>& before = {}) { return open(settingsScreen, before); }
};

TEST_F(SettingsScreen, PanelShowsEveryLabelLetterAndValueInPlace) {
    Session& s = openScreen();
    const uint8_t mark = settings.markColour;
    const uint8_t high = settings.highlightColour;
    EXPECT_SCREEN_TEXT(s, 7, 1, "╔═");
    EXPECT_SCREEN_TEXT(s, 18, 71, "═╝");
    EXPECT_SCREEN_TEXT(s, 12, 1, "║");
    EXPECT_SCREEN_TEXT(s, 12, 72, "║");
    EXPECT_SCREEN_ATTR(s, 7, 1, high);
    EXPECT_SCREEN_ATTR(s, 18, 72, high);
    EXPECT_SCREEN_ATTR(s, 8, 2, mark);
    EXPECT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS  ::: [Esc] to leave");
    EXPECT_SCREEN_ATTR(s, 7, 3, mark);
    // The title starts in column 3, which puts the bracket in column 25 and the three letters of
    // Esc in 26 to 28. Only those letters are highlighted, and the click test further down relies
    // on the same columns.
    for (int column = 26; column <= 28; ++column) EXPECT_SCREEN_ATTR(s, 7, column, high);

    EXPECT_SCREEN_TEXT(s, 9, 3, "Box Characters : IBM Box Graphics     ");
    EXPECT_SCREEN_TEXT(s, 9, 54, "Pmode      PM0");
    EXPECT_SCREEN_TEXT(s, 11, 3, "Edit user defined characters");
    EXPECT_SCREEN_TEXT(s, 11, 54, "Header     OFF ");
    EXPECT_SCREEN_TEXT(s, 13, 3, "Change colors              moUse ptr     ");
    EXPECT_SCREEN_TEXT(s, 13, 49, "     T-printer Lpt1   ");
    EXPECT_SCREEN_TEXT(s, 15, 3, "Printer Setup              snOw  OFF               New copy date OFF ");
    EXPECT_SCREEN_TEXT(s, 17, 3, "single sheet Feed OFF      R-control codes OFF     Margins");
    // The IBM sample, and no row of twelfth characters.
    const char* const sample[] = {"┌─┬─┐", "│ │ │", "├─┼─┤", "│ │ │", "└─┴─┘"};
    for (int row = 0; row < 5; ++row) EXPECT_SCREEN_TEXT(s, 9 + row, 44, sample[row]);
    EXPECT_SCREEN_TEXT(s, 15, 44, "     ");
    for (int column : {20, 44, 65}) EXPECT_SCREEN_ATTR(s, 9, column, mark);
    EXPECT_SCREEN_ATTR(s, 15, 67, mark);

    // The cell to the right must be back in the mark colour, which shows that the highlight covers
    // one cell and not the whole word.
    for (const ItemCell& item : ITEMS) {
        SCOPED_TRACE(item.letter);
        EXPECT_EQ(s.charAt(item.row, item.column), item.letter);
        EXPECT_SCREEN_ATTR(s, item.row, item.column, high);
        EXPECT_SCREEN_ATTR(s, item.row, item.column + 1, mark);
    }
    // The first opening puts the pointer on row 12, column 40.
    EXPECT_EQ(s.console().mouse().state().x, 40 * 8);
    // Pointer positions count eight units to a cell in both directions, so row 12 is 96 and column
    // 40 is 320.
    EXPECT_EQ(s.console().mouse().state().y, 12 * 8);

    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(lastLeft(), SettingsLeft::keepMenu);
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    EXPECT_SCREEN_TEXT(s, 9, 3, "              ");
}

TEST_F(SettingsScreen, LettersFlipTheirValuesInPlace) {
    // Starting from 2 makes four presses go through the wrap from 3 to 0 and end on the starting
    // value.
    Session& s = openScreen([] { settings.printMode = 2; });
    for (const char* mode : {"PM3", "PM0", "PM1", "PM2"}) {
        s.press("p");
        EXPECT_SCREEN_TEXT(s, 9, 65, mode);
    }
    EXPECT_EQ(settings.printMode, 2);
    EXPECT_SCREEN_TEXT(s, 24, 12, "2");  // the status line follows

    struct Flip {
        const char* key;
        // A pointer to member lets one loop check a different settings field for each row of the
        // table.
        uint8_t Settings::*field;
        int row, column;
        uint8_t after;
        const char* shown;
    };
    // The rows run in order on one open screen, and each pair brings its field back to where it
    // began. The first two fields are stored the other way round from the text: headerOff and
    // skipCodesOnRedirect show ON when they are 0, while snowCheck and singleSheet show ON when
    // they are 1.
    const Flip flips[] = {
        {"h", &Settings::headerOff, 11, 64, 0, " ON  "},
        {"H", &Settings::headerOff, 11, 64, 1, " OFF "},
        {"r", &Settings::skipCodesOnRedirect, 17, 45, 0, " ON  "},
        {"R", &Settings::skipCodesOnRedirect, 17, 45, 1, " OFF "},
        {"o", &Settings::snowCheck, 15, 35, 1, " ON  "},
        {"o", &Settings::snowCheck, 15, 35, 0, " OFF "},
        {"f", &Settings::singleSheet, 17, 20, 1, " ON  "},
        {"f", &Settings::singleSheet, 17, 20, 0, " OFF "},
    };
    for (const Flip& flip : flips) {
        SCOPED_TRACE(flip.key);
        s.press(flip.key);
        EXPECT_EQ(settings.*flip.field, flip.after);
        EXPECT_SCREEN_TEXT(s, flip.row, flip.column, flip.shown);
    }
    EXPECT_SCREEN_TEXT(s, 24, 14, " Header: OFF ");

    // Keys that name no item change nothing.
    const Settings before = settings;
    // Alt-B is in the list because B alone is an item: the letter must not act when Alt is held.
    for (const char* key : {"x", "1", "Enter", "Alt-B", "F4", "Space"}) s.press(key);
    // Comparing all the settings bytes catches a change to any field, not only to those the panel
    // shows.
    EXPECT_EQ(0, std::memcmp(before.bytes(), settings.bytes(), SETTINGS_BYTES));
    EXPECT_EQ(screenReturns(), 0);
}

TEST_F(SettingsScreen, BoxItemShowsTheUserCharactersAndTheStatusLineFollows) {
    Session& s = openScreen();
    s.press("b");
    EXPECT_EQ(settings.boxGraphics, 1);
    EXPECT_SCREEN_TEXT(s, 9, 20, "User Defined Graphics");
    const char* const sample[] = {"+-+-+", "| | |", "+-+-+", "| | |", "+-+-+"};
    for (int row = 0; row < 5; ++row) EXPECT_SCREEN_TEXT(s, 9 + row, 44, sample[row]);
    // The twelfth character has a row of its own, two below the sample. It appears only with the
    // user's characters and must be blanked again when the IBM set returns.
    EXPECT_SCREEN_TEXT(s, 15, 44, "#####");
    EXPECT_SCREEN_TEXT(s, 24, 43, "User Defined Box Graphics");
    s.press("B");
    EXPECT_SCREEN_TEXT(s, 9, 20, "IBM Box Graphics     ");
    EXPECT_SCREEN_TEXT(s, 9, 44, "┌─┬─┐");
    EXPECT_SCREEN_TEXT(s, 15, 44, "     ");
    EXPECT_SCREEN_TEXT(s, 24, 43, "IBM Box Graphics         ");
}

TEST_F(SettingsScreen, SampleTakesEachSlotOfTheUsersCharacters) {
    Session& s = openScreen([] {
        settings.boxGraphics = 1;
        // Twelve different letters make a mixed-up slot visible, which the default set, with its
        // many plus signs, would hide. The first row takes slots 1, 7, 10, 7, 2 and so reads
        // "agjgb". Exactly USER_BOX_CHARS bytes are copied, without the string's closing zero.
        std::memcpy(settings.userBoxChars, "abcdefghijkl", USER_BOX_CHARS);
    });
    // Slots 1, 7, 10, 7, 2 / 6 and blanks / 8, 7, 5, 7, 9 / ... / 3, 7, 11, 7, 4; 12 below.
    const char* const sample[] = {"agjgb", "f f f", "hgegi", "f f f", "cgkgd"};
    for (int row = 0; row < 5; ++row) EXPECT_SCREEN_TEXT(s, 9 + row, 44, sample[row]);
    EXPECT_SCREEN_TEXT(s, 15, 44, "lllll");
}

TEST_F(SettingsScreen, ClicksActOncePerPressOnLettersAndTheTitlesEsc) {
    Session& s = openScreen();
    s.mouseDown(9, 54);
    EXPECT_SCREEN_TEXT(s, 9, 65, "PM1");
    // Time passes and a mouse event arrives in the same cell while the button is down. Neither may
    // count as a second press, or the mode would go on to PM2.
    s.advanceClock(200);
    s.mouseMove(9, 54);
    EXPECT_SCREEN_TEXT(s, 9, 65, "PM1");  // held: still one step
    s.mouseUp(9, 54);
    EXPECT_EQ(settings.printMode, 1);
    s.click(9, 55);  // the "m" of Pmode: not a letter's cell
    s.click(10, 54);
    EXPECT_EQ(settings.printMode, 1);
    s.click(11, 54);
    EXPECT_SCREEN_TEXT(s, 11, 64, " ON  ");
    s.click(7, 25);  // the "[" before Esc
    EXPECT_EQ(screenReturns(), 0);
    s.mouseMove(16, 60);
    // Column 28 is the last letter of Esc. This click is also the last pointer position before
    // closing, so it gives the 28 and 7 expected at the next opening.
    s.click(7, 28);
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(lastLeft(), SettingsLeft::keepMenu);

    // The next opening puts the pointer where it was left.
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS");
    EXPECT_EQ(s.console().mouse().state().x, 28 * 8);
    EXPECT_EQ(s.console().mouse().state().y, 7 * 8);
    s.rightClick(12, 40);
    EXPECT_EQ(screenReturns(), 2);
}

// What a screen shows and holds after one input: the rows, their attributes, the settings
// and how often the screen has returned.
struct Outcome {
    std::vector<std::string> rows;
    std::vector<int> attributes;
    std::vector<uint8_t> settingsBytes;
    int returns = 0;
    // The defaulted comparison covers all four members, so a single differing cell, attribute or
    // settings byte makes two outcomes unequal.
    bool operator==(const Outcome&) const = default;
};

// Copies everything by value, because the settings are global and opening another screen would
// change what a later look finds. Take the outcome before the next openScreen().
Outcome outcomeOf(const Session& s) {
    Outcome outcome;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        outcome.rows.push_back(s.rowText(row));
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            outcome.attributes.push_back(s.attr(row, column));
    }
    outcome.settingsBytes.assign(settings.bytes(), settings.bytes() + SETTINGS_BYTES);
    outcome.returns = screenReturns();
    return outcome;
}

// Each row of the table: a click on the letter's cell does what typing the letter does;
// the cells beside it are no item's and do nothing.
TEST_F(SettingsScreen, EachLettersCellActsAsItsKeyAndTheCellsBesideItDoNothing) {
    // Each case opens the screen afresh, so that no click or key builds on an earlier one. The
    // comparison holds for letters that open another screen as well, since the whole display is
    // compared.
    for (const ItemCell& item : ITEMS) {
        const std::string letter(1, item.letter);
        Session& typed = openScreen();
        typed.press(letter);
        const Outcome byKey = outcomeOf(typed);
        Session& clicked = openScreen();
        // The untouched panel, taken before the click, is the yardstick for both neighbouring
        // cells below.
        const Outcome before = outcomeOf(clicked);
        clicked.click(item.row, item.column);
        EXPECT_TRUE(outcomeOf(clicked) == byKey)
            << letter << " at " << item.row << ", " << item.column << "\n"
            << clicked.dump();
        for (int column : {item.column - 1, item.column + 1}) {
            Session& beside = openScreen();
            beside.click(item.row, column);
            EXPECT_TRUE(outcomeOf(beside) == before)
                << "beside " << letter << ": " << item.row << ", " << column << "\n"
                << beside.dump();
        }
    }
}

TEST_F(SettingsScreen, NewCopyDateAsksItsCautionWhenTurnedOn) {
    Session& s = openScreen();
    const auto cautionShown = [&s] { return s.text(21, 22, 8) == "CAUTION:"; };
    s.press("n");
    // While the caution waits, the field holds a pending value that is neither on nor off, though
    // the panel already says ON. The answer then settles it to 1 or 0.
    EXPECT_EQ(settings.newCopyDate, NEW_COPY_DATE_PENDING);
    EXPECT_SCREEN_TEXT(s, 15, 67, " ON  ");
    EXPECT_SCREEN_TEXT(s, 21, 22, "CAUTION: unconventional setup. Press a key.");
    EXPECT_SCREEN_TEXT(s, 20, 20, "╔═");
    EXPECT_SCREEN_TEXT(s, 22, 66, "═╝");
    EXPECT_SCREEN_ATTR(s, 21, 22, settings.cursorColour);
    EXPECT_SCREEN_ATTR(s, 20, 20, settings.cursorColour);
    s.press("x");
    EXPECT_FALSE(cautionShown());
    EXPECT_EQ(settings.newCopyDate, 1);
    EXPECT_SCREEN_TEXT(s, 15, 67, " ON  ");

    s.press("N");  // on: off at once, no caution
    EXPECT_FALSE(cautionShown());
    EXPECT_EQ(settings.newCopyDate, 0);
    EXPECT_SCREEN_TEXT(s, 15, 67, " OFF ");

    // The caution's answers: N or the right button turn it off again.
    s.press("N");
    s.press("n");
    EXPECT_EQ(settings.newCopyDate, 0);
    EXPECT_SCREEN_TEXT(s, 15, 67, " OFF ");
    s.press("N");
    s.rightClick(12, 40);
    EXPECT_EQ(settings.newCopyDate, 0);
    EXPECT_EQ(screenReturns(), 0);  // the right button answered the caution only
    // The same question reached by mouse: a click on the letter raises the caution, and a left
    // click elsewhere accepts it, as a key other than N does.
    s.click(15, 54);
    EXPECT_TRUE(cautionShown());
    s.click(12, 40);
    EXPECT_EQ(settings.newCopyDate, 1);
    EXPECT_SCREEN_TEXT(s, 15, 67, " ON  ");
    EXPECT_EQ(screenReturns(), 0);
}

TEST_F(SettingsScreen, PortShowsLptOrTheNamedDeviceWhenItsNameFits) {
    struct Port {
        uint8_t port;
        const char* device;
        uint8_t length;
        const char* shown;
    };
    // The length byte decides, not the text: "typed" has five letters but a length of 255, so it
    // shows as Spec. Seven characters still fit the field; eight do not. Shorter names are padded,
    // so "lpt3" is followed by three blanks that wipe out what stood there.
    const Port ports[] = {
        {OUTPUT_LPT1, "prn", 3, "Lpt1   "},       {OUTPUT_LPT2, "prn", 3, "Lpt2   "},
        {OUTPUT_NAMED, "lpt3", 4, "lpt3   "},     {OUTPUT_NAMED, "out.prn", 7, "out.prn"},
        {OUTPUT_NAMED, "long.prn", 8, "Spec   "}, {OUTPUT_NAMED, "typed", 255, "Spec   "},
    };
    Session& s = openScreen();
    for (const Port& port : ports) {
        SCOPED_TRACE(port.device);
        // The screen is already open when each round starts. It is closed first so that the new
        // port is set while no panel is showing, and the next opening has to draw it from the
        // settings.
        s.press("Esc");
        settings.outputPort = port.port;
        std::memset(settings.outputDevice, 0, OUTPUT_DEVICE_BYTES);
        std::strcpy(settings.outputDevice, port.device);
        settings.outputDeviceLength = port.length;
        s.press("a");  // opens the screen again
        EXPECT_SCREEN_TEXT(s, 13, 64, port.shown);
    }
}

TEST_F(SettingsScreen, PortDeviceNameAndMarginsOpenThePrintersScreens) {
    Session& s = openScreen();
    // T goes round three ports: Lpt1, Lpt2, the named device and back. Four presses from Lpt1 end
    // on Lpt2, and the extra press after the loop moves to the named device.
    for (const char* port : {"Lpt2   ", "prn    ", "Lpt1   ", "Lpt2   "}) {
        s.press("t");
        EXPECT_SCREEN_TEXT(s, 13, 64, port);
    }
    EXPECT_EQ(settings.outputPort, OUTPUT_LPT2);
    s.press("t");

    // Alt-S names the device; a name of eight characters shows as "Spec".
    s.press("Alt-S");
    EXPECT_SCREEN_TEXT(s, 13, 21, "Input the output device here.");
    s.type("lpt3.prn");
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS");
    EXPECT_STREQ(settings.outputDevice, "lpt3.prn");
    EXPECT_SCREEN_TEXT(s, 13, 64, "Spec   ");
    s.press("Alt-S");
    s.type("out");
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 13, 64, "out    ");
    s.press("Alt-S");
    s.press("Esc");
    // Esc leaves the stored name alone, yet the panel stops showing it.
    EXPECT_STREQ(settings.outputDevice, "out");
    EXPECT_SCREEN_TEXT(s, 13, 64, "Spec   ");  // a cancelled entry

    s.press("m");
    EXPECT_SCREEN_TEXT(s, 12, 17, "[M]argins");
    s.press("Esc");
    EXPECT_SCREEN_TEXT(s, 17, 54, "Margins");
    EXPECT_EQ(screenReturns(), 0);
}

TEST_F(SettingsScreen, ColourItemAsksForTheWholeScreenToBeRedrawn) {
    Session& s = openScreen();
    s.press("c");
    EXPECT_SCREEN_TEXT(s, 1, 1, "Pick one of these to change colors");
    s.press("Esc");
    EXPECT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS");
    s.press("Esc");
    // No colour was picked here: having opened the colour screen is enough for the result to ask
    // for a full redraw.
    EXPECT_EQ(lastLeft(), SettingsLeft::redrawAll);

    // The other screens it opens come back to it.
    s.press("a");
    s.press("e");
    EXPECT_SCREEN_TEXT(s, 13, 7, "Change IBM Character");
    s.press("Esc");
    s.press("u");
    EXPECT_SCREEN_TEXT(s, 6, 2, "MOUSE POINTER >");
    s.press("Esc");
    s.press("s");
    EXPECT_SCREEN_TEXT(s, 8, 3, "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST");
    s.press("Esc");
    EXPECT_SCREEN_TEXT(s, 7, 3, "DEFAULT SETTINGS");
    s.press("Esc");
    // The redraw request belongs to one opening only. It is gone after the screen is opened again,
    // and the box character, pointer and printer screens do not raise it.
    EXPECT_EQ(lastLeft(), SettingsLeft::keepMenu);
}

}  // namespace
}  // namespace kd::test
