// The layout options' limits at their edges and one step past them, each case from the
// built-in layout (R first): the margins' caps and the right margin's distance from the
// left, the page length's and the skip's caps and the page that must hold the skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "print_session.h"

namespace kd::test {
namespace {

struct LayoutCase {
    const char* name;
    std::vector<std::string> keys;  // a dialog letter, then the entries, each ended by Enter
    uint16_t left, right, pageLength, skip, printLines;
};

const LayoutCase CASES[] = {
    {"right margin at its cap", {"M", "", "32768"}, 0, 32768, 66, 8, 58},
    {"right margin one past its cap", {"M", "", "32769"}, 0, 32768, 66, 8, 58},
    {"right margin 21 past the left stays", {"M", "10", "31"}, 10, 31, 66, 8, 58},
    {"right margin 20 past the left stays", {"M", "10", "30"}, 10, 30, 66, 8, 58},
    {"right margin 19 past the left becomes 20 past", {"M", "10", "29"}, 10, 30, 66, 8, 58},
    {"right margin 1 becomes 20 past the left", {"M", "0", "1"}, 0, 20, 66, 8, 58},
    {"left margin at its three digits", {"M", "999", "0"}, 999, 0, 66, 8, 58},
    {"left margin's field takes no fourth digit", {"M", "1000", "0"}, 100, 0, 66, 8, 58},
    {"page length at its cap", {"P", "255", "8"}, 0, 80, 255, 8, 247},
    {"page length one past its cap", {"P", "256", "8"}, 0, 80, 255, 8, 247},
    {"page length 0 takes the skip", {"P", "0", "8"}, 0, 80, 8, 8, 0},
    {"skip at its cap", {"P", "255", "255"}, 0, 80, 255, 255, 0},
    {"skip one past its cap", {"P", "255", "256"}, 0, 80, 255, 255, 0},
    {"skip as long as the page", {"P", "60", "60"}, 0, 80, 60, 60, 0},
    {"skip one longer than the page", {"P", "60", "61"}, 0, 80, 61, 61, 0},
    {"skip one shorter than the page", {"P", "60", "59"}, 0, 80, 60, 59, 1},
};

TEST_F(PrintSession, LayoutLimitsAtTheirEdgesAndOnePast) {
    Session& s = start();
    s.press("F2");
    ASSERT_SCREEN_TEXT(s, 12, 17, "[M]argins       L:");
    for (const LayoutCase& c : CASES) {
        s.press("R");
        s.press(c.keys[0]);
        for (size_t i = 1; i < c.keys.size(); ++i) enter(c.keys[i]);
        EXPECT_EQ(settings.leftMargin, c.left) << c.name;
        EXPECT_EQ(settings.rightMargin, c.right) << c.name;
        EXPECT_EQ(settings.pageLength, c.pageLength) << c.name;
        EXPECT_EQ(settings.skipLines, c.skip) << c.name;
        EXPECT_EQ(settings.printLines, c.printLines) << c.name;
        EXPECT_SCREEN_TEXT(s, 12, 17, "[M]argins       L:") << c.name << ": back on the layout screen";
    }
}

}  // namespace
}  // namespace kd::test
