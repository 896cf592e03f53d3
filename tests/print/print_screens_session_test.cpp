// The Print pull-down's fields and switches, the layout options and their limits, and the
// page-count preview, on the whole program.
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "print_session.h"

namespace kd::test {
namespace {

// Entries 0 and 1 of the list are "." and "..", so index 2 is the first real file.
constexpr int FIRST_FILE = 2;
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t HIGHLIGHT = 0x31;

// The browser's margin figures above the open menu follow the compress switch at once:
// the compressed margins in highlightColour while it is on.
TEST_F(PrintSession, PitchSwitchesExcludeOneAnotherAndSpecialStandsApart) {
    config.leftMargin = 5;
    config.rightMargin = 75;
    config.compressLeftMargin = 12;
    config.compressRightMargin = 132;
    Session& s = start();
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 5, 25, "picA");
    const struct {
        const char* key;
        int pica, nlq, compress, special;
    } steps[] = {
        {"a", 1, 0, 0, 0},  // pica on
        {"c", 0, 0, 1, 0},  // compress turns pica off
        {"n", 0, 1, 0, 0},  // near-letter-quality turns compress off
        {"a", 1, 0, 0, 0},  // pica turns near-letter-quality off
        {"s", 1, 0, 0, 1},  // special leaves the others
        {"n", 0, 1, 0, 1},  // with compress off, near-letter-quality turns pica off
        {"n", 0, 0, 0, 1},  // and off again
        {"s", 0, 0, 0, 0},
    };
    for (const auto& step : steps) {
        s.press(step.key);
        EXPECT_EQ(settings.picaOn, step.pica) << step.key;
        EXPECT_EQ(settings.nlqOn, step.nlq) << step.key;
        EXPECT_EQ(settings.compressOn, step.compress) << step.key;
        EXPECT_EQ(settings.specialOn, step.special) << step.key;
        EXPECT_SCREEN_ATTR(s, 5, 25, step.pica ? HIGHLIGHT : NORMAL);
        EXPECT_SCREEN_ATTR(s, 5, 43, step.compress ? HIGHLIGHT : NORMAL);
        EXPECT_SCREEN_TEXT(s, 3, 0, step.compress ? "║L:12  R:  132 ║" : "║L: 5  R:   75 ║") << step.key;
        EXPECT_SCREEN_ATTR(s, 3, 3, step.compress ? HIGHLIGHT : NORMAL) << step.key;
    }
    // A click on a label of row 5 flips that switch; the bar goes to the Redirect item.
    s.click(5, 44);
    EXPECT_EQ(settings.compressOn, 1);
    EXPECT_SCREEN_ATTR(s, 6, 30, HIGHLIGHT);
    EXPECT_SCREEN_TEXT(s, 8, 25, "  [P]rint ");
}

// Row 5 of the Print pull-down clicked column by column inside the box's edges: columns
// 25-28 flip pica, 36-38 near-letter-quality, 42-48 compress and 52-58 special; the other
// columns flip nothing. The menu stays open.
TEST_F(PrintSession, EachColumnOfThePitchRowFlipsTheSwitchUnderIt) {
    for (int column = 24; column <= 63; ++column) {
        Session& s = start();
        s.press("p");
        ASSERT_SCREEN_TEXT(s, 8, 25, "  [P]rint ");
        s.click(5, column);
        const bool pica = column >= 25 && column <= 28;
        const bool nlq = column >= 36 && column <= 38;
        const bool compress = column >= 42 && column <= 48;
        const bool special = column >= 52 && column <= 58;
        EXPECT_EQ(settings.picaOn, pica ? 1 : 0) << "column " << column;
        EXPECT_EQ(settings.nlqOn, nlq ? 1 : 0) << "column " << column;
        EXPECT_EQ(settings.compressOn, compress ? 1 : 0) << "column " << column;
        EXPECT_EQ(settings.specialOn, special ? 1 : 0) << "column " << column;
        EXPECT_SCREEN_TEXT(s, 8, 25, "  [P]rint ") << "column " << column << ": the menu is open";
        session.reset();
    }
}

TEST_F(PrintSession, TheMenuShowsTheDeviceTheHeaderTheModeAndTheBoxAndFilterFields) {
    Session& s = start();
    s.press("p");
    EXPECT_SCREEN_TEXT(s, 4, 25, device);
    EXPECT_SCREEN_TEXT(s, 10, 54, " OFF ");
    s.press("h");
    EXPECT_SCREEN_TEXT(s, 10, 54, " ON  ");
    // The setting is stored the other way round from the display: " ON  " on the screen is
    // headerOff 0.
    EXPECT_EQ(settings.headerOff, 0);
    EXPECT_SCREEN_TEXT(s, 23, 53, "Filter OFF");
    EXPECT_SCREEN_TEXT(s, 18, 34, "IBM Box Graphics         ");
    s.press("b");
    EXPECT_SCREEN_TEXT(s, 18, 34, "User Defined Box Graphics");
    // The current mode's digit stands out; Enter on the mode item steps it round.
    EXPECT_SCREEN_ATTR(s, 12, 28, NORMAL);
    s.press("2");
    EXPECT_SCREEN_ATTR(s, 12, 38, NORMAL);
    EXPECT_SCREEN_ATTR(s, 12, 28, settings.markColour);
    s.press("Down");
    s.press("Down");  // the bar from Print to the mode item
    // The key "2" above set the starting mode, so the first Enter gives 3, the next wraps round to
    // 0, and four steps end on 2 again. The Pmode line checked after Esc relies on that.
    for (int mode : {3, 0, 1, 2}) {
        s.press("Enter");
        EXPECT_EQ(settings.printMode, mode);
    }
    s.press("Esc");
    EXPECT_SCREEN_TEXT(s, 24, 4, " Pmode: 2");
}

TEST_F(PrintSession, ALongDeviceNameShowsAsSpecAndTheFormFeedItemKeepsTheMenuOpen) {
    const std::string longName =
        device.substr(0, device.rfind('/') + 1) + std::string(36 - device.rfind('/') - 1, 'n');
    std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
    std::memcpy(config.outputDevice, longName.data(), longName.size());
    config.outputDeviceLength = uint8_t(longName.size());
    Session& s = start();
    s.press("p");
    EXPECT_SCREEN_TEXT(s, 4, 25, "Spec");
    s.press("f");
    EXPECT_SCREEN_TEXT(s, 8, 25, "  [P]rint ") << "the menu is still open";
    EXPECT_FALSE(fs::exists(longName)) << "a missing file is not created";
}

TEST_F(PrintSession, LayoutDialogsHoldTheirValuesWithinTheLimits) {
    Session& s = start();
    s.press("F2");
    ASSERT_SCREEN_TEXT(s, 12, 17, "[M]argins       L:");
    // The first key of a case picks the item and the others answer its questions. An empty string
    // is a bare Enter: at the left margin it keeps the value, at the right margin it makes the
    // program ask again.
    const struct {
        const char* name;
        std::vector<std::string> keys;  // each ends with Enter unless it is Esc
        uint16_t left, right, compressLeft, compressRight, pageLength, skip, printLines;
    } cases[] = {
        {"right at least left + 20", {"M", "10", "25"}, 10, 30, 0, 132, 66, 8, 58},
        {"right 0 stays 0", {"M", "", "0"}, 10, 0, 0, 132, 66, 8, 58},
        {"right capped", {"M", "", "40000"}, 10, 32768, 0, 132, 66, 8, 58},
        {"empty right asks again, Esc keeps it but adjusts it",
         {"M", "50", "", "Esc"},
         50,
         32768,
         0,
         132,
         66,
         8,
         58},
        {"compressed pair", {"C", "5", "10"}, 50, 32768, 5, 25, 66, 8, 58},
        {"skip longer than the page", {"P", "60", "70"}, 50, 32768, 5, 25, 70, 70, 0},
        {"page length capped", {"P", "300", "8"}, 50, 32768, 5, 25, 255, 8, 247},
        {"not a number keeps the value", {"P", "x", "9"}, 50, 32768, 5, 25, 255, 9, 246},
        {"reset", {"R"}, 0, 80, 0, 132, 66, 8, 58},
    };
    // Values carry over from case to case, so each row lists the whole layout expected after it. A
    // right margin of 25 with left 10 is raised to 30, and the compressed pair 5 and 10 becomes 5
    // and 25 by the same rule.
    for (const auto& c : cases) {
        s.press(c.keys[0]);
        for (size_t i = 1; i < c.keys.size(); ++i) {
            // Esc is pressed as a key of its own; enter() would type the three letters and add an
            // Enter.
            if (c.keys[i] == "Esc") {
                s.press("Esc");
            } else {
                enter(c.keys[i]);
            }
        }
        EXPECT_EQ(settings.leftMargin, c.left) << c.name;
        EXPECT_EQ(settings.rightMargin, c.right) << c.name;
        EXPECT_EQ(settings.compressLeftMargin, c.compressLeft) << c.name;
        EXPECT_EQ(settings.compressRightMargin, c.compressRight) << c.name;
        EXPECT_EQ(settings.pageLength, c.pageLength) << c.name;
        EXPECT_EQ(settings.skipLines, c.skip) << c.name;
        // Print lines are the page length less the skip: 66 - 8 = 58, and 255 - 8 = 247 once 300
        // is capped. A skip of 70 on a page of 60 raises the page to 70, which leaves 0 and not a
        // negative count.
        EXPECT_EQ(settings.printLines, c.printLines) << c.name;
    }
    // Reset is the last case, so the fields show its margins, 0 and 80, aligned to the right.
    EXPECT_SCREEN_TEXT(s, 12, 35, "  0");
    EXPECT_SCREEN_TEXT(s, 12, 41, "   80");
}

TEST_F(PrintSession, LayoutSwitchesFlipAndTrimAndDeleteLeftMarginExcludeEachOther) {
    Session& s = start();
    s.press("F2");
    s.press("d");
    EXPECT_SCREEN_TEXT(s, 22, 41, " ON  ");
    s.press("t");
    // Delete left margin was turned on just before, so this one key must both set trimming and
    // clear the other switch.
    EXPECT_EQ(settings.trimLeadingSpaces, 1);
    EXPECT_EQ(settings.deleteLeftMargin, 0);
    EXPECT_SCREEN_TEXT(s, 20, 41, " ON  ");
    EXPECT_SCREEN_TEXT(s, 22, 41, " OFF ");
    s.press("s");
    s.press("l");
    EXPECT_EQ(settings.smartMode, 0);
    EXPECT_EQ(settings.linefeedStrip, 1);
    // A click on the item's row acts like its key, so the strip that "l" turned on goes off again.
    s.click(18, 20);
    EXPECT_EQ(settings.linefeedStrip, 0);
    s.rightClick(12, 20);
    EXPECT_NE(s.text(12, 17, 9), "[M]argins") << "the right button leaves";
}

TEST_F(PrintSession, PreviewCountsEachModeAndWritesNothing) {
    file("lines.txt", numberedLines(120));
    file("feeds.txt", "one\n\ftwo\n\f");
    config.printMode = 2;
    Session& s = start();
    // The list is in name order, so feeds.txt is at index 2 and lines.txt at 3, whichever was
    // created first.
    cursorTo(FIRST_FILE + 1);
    s.press("Alt-P");
    ASSERT_SCREEN_TEXT(s, 16, 13, " In print mode   ║                 will print     ");
    EXPECT_SCREEN_TEXT(s, 16, 1, "lines.txt");
    // Mode 0 makes no page ends of its own: 120 lines are two pages of 66.
    const char* const counts[] = {
        "0     ║                  2 page(s).", "1     ║                  3 page(s).",
        "2     ║                  3 page(s).", "3     ║                  3 page(s)."};
    // One row per mode, from row 18 down. Mode 1 prints 58 lines a page with the first page's
    // count starting at 1, so 120 lines split into 57, 58 and 5: three pages.
    for (int mode = 0; mode < 4; ++mode) EXPECT_SCREEN_TEXT(s, 18 + mode, 24, counts[mode]);
    s.press("Space");
    // The cursor stays where the preview found it.
    s.press("Alt-P");
    EXPECT_SCREEN_TEXT(s, 16, 1, "lines.txt");
    s.press("Space");
    cursorTo(FIRST_FILE);
    s.press("Alt-P");
    // Two form feeds in mode 0 are two pages, not three.
    EXPECT_SCREEN_TEXT(s, 18, 45, "    2");
    s.press("Space");
    // The preview counts under all four modes, yet the mode the program started with must still be
    // in force afterwards.
    EXPECT_EQ(settings.printMode, 2);
    EXPECT_FALSE(fs::exists(device)) << "nothing reaches the device";
}

// Mode 0 makes a page of each form feed. A count the five positions cannot hold is shown
// in thousands (K) or millions (M), never cut to its last digits.
TEST_F(PrintSession, PreviewCountsPastFiveDigitsShowInLargerUnits) {
    const struct {
        const char* name;
        int formFeeds;
        const char* shown;
    } cases[] = {
        {"a.txt", 99999, "99999"},
        {"b.txt", 100000, "100 K"},
        {"c.txt", 402611, "402 K"},
    };
    for (const auto& c : cases) file(c.name, std::string(size_t(c.formFeeds), '\f'));
    Session& s = start();
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        cursorTo(FIRST_FILE + int(index));
        s.press("Alt-P");
        ASSERT_SCREEN_TEXT(s, 16, 1, cases[index].name);
        EXPECT_SCREEN_TEXT(s, 18, 45, cases[index].shown);
        EXPECT_SCREEN_TEXT(s, 19, 45, "    1");
        s.press("Space");
    }
}

}  // namespace
}  // namespace kd::test
