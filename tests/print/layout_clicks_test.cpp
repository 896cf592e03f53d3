// The layout options screen clicked row by row: each row of its mouse table does what its
// key does, the "■" of the reset is one cell, and the rows between do nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "print_session.h"

namespace kd::test {
namespace {

enum class Acts { reset, compressDialog, marginDialog, pageDialog, flips, nothing };

struct LayoutClick {
    const char* name;
    int row;
    int column;
    Acts acts;
    uint8_t Settings::*flipped;  // for Acts::flips
};

const LayoutClick CLICKS[] = {
    {"the reset's ■", 8, 36, Acts::reset, nullptr},
    {"left of the ■", 8, 35, Acts::nothing, nullptr},
    {"right of the ■", 8, 37, Acts::nothing, nullptr},
    {"row 9", 9, 30, Acts::nothing, nullptr},
    {"compressed margins", 10, 30, Acts::compressDialog, nullptr},
    {"row 11", 11, 30, Acts::nothing, nullptr},
    {"margins", 12, 16, Acts::marginDialog, nullptr},
    {"row 13", 13, 30, Acts::nothing, nullptr},
    {"page length", 14, 50, Acts::pageDialog, nullptr},
    {"row 15", 15, 30, Acts::nothing, nullptr},
    {"smart mode", 16, 30, Acts::flips, &Settings::smartMode},
    {"row 17", 17, 30, Acts::nothing, nullptr},
    {"line-feed strip", 18, 30, Acts::flips, &Settings::linefeedStrip},
    {"row 19", 19, 30, Acts::nothing, nullptr},
    {"trim", 20, 30, Acts::flips, &Settings::trimLeadingSpaces},
    {"row 21", 21, 30, Acts::nothing, nullptr},
    {"delete left margin", 22, 30, Acts::flips, &Settings::deleteLeftMargin},
};

// The dialog's figure at row 14, column 33 tells the compressed pair (3), the normal pair
// (7) and the page length (60) apart.
const char* dialogFigure(Acts acts) {
    switch (acts) {
        case Acts::compressDialog: return "  3";
        case Acts::marginDialog: return "  7";
        case Acts::pageDialog: return " 60";
        default: return nullptr;
    }
}

TEST_F(PrintSession, EachRowOfTheLayoutScreenActsAsItsKey) {
    config.leftMargin = 7;
    config.compressLeftMargin = 3;
    config.pageLength = 60;
    config.skipLines = 6;
    config.printLines = 54;
    for (const LayoutClick& click : CLICKS) {
        Session& s = start();
        s.press("F2");
        ASSERT_SCREEN_TEXT(s, 12, 17, "[M]argins       L:") << click.name;
        const Settings before = settings;
        s.click(click.row, click.column);
        Settings want = before;
        if (const char* figure = dialogFigure(click.acts)) {
            EXPECT_SCREEN_TEXT(s, 14, 33, figure) << click.name;
            EXPECT_NE(s.text(12, 17, 9), "[M]argins") << click.name << ": the dialog covers the screen";
            // Esc keeps the first figure and goes on to the second; Esc there ends it.
            s.press("Esc");
            s.press("Esc");
        }
        if (click.acts == Acts::reset) {
            const Settings defaults = builtInSettings();
            want.leftMargin = defaults.leftMargin;
            want.compressLeftMargin = defaults.compressLeftMargin;
            want.pageLength = defaults.pageLength;
            want.skipLines = defaults.skipLines;
            want.printLines = defaults.printLines;
        }
        if (click.flipped) want.*click.flipped = want.*click.flipped ? 0 : 1;
        EXPECT_EQ(std::memcmp(settings.bytes(), want.bytes(), SETTINGS_BYTES), 0) << click.name << "\n"
                                                                                  << s.dump();
        EXPECT_SCREEN_TEXT(s, 12, 17, "[M]argins       L:") << click.name << ": the screen stays";
        session.reset();
    }
}

}  // namespace
}  // namespace kd::test
