// The draw's byte rules, one case a row: what the text area shows for given bytes and
// switches, written from the rules (tabs to multiples of 8, carriage returns and Ctrl-Z
// skipped, backspace one cell back, the filter, the line-end mark, the box characters,
// lines that run on and the edge of the text area).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "viewer_fixture.h"

namespace kd::test {
namespace {

// All three are off by default, so a case written with {} draws with no filter, no line-end marks
// and the box characters unchanged.
struct Switches {
    bool filter = false;
    bool lineEnds = false;
    bool boxChars = false;
};

struct DrawCase {
    const char* name;
    std::string bytes;
    Switches switches;
    std::vector<std::string> rows;  // the first rows of the text area; the rest are blank
    // False for the cases whose line feeds fill all 24 rows, where the draw stops at the bottom of
    // the screen.
    bool reachedEnd = true;
};

// 23 blank rows, then the given row 23.
std::vector<std::string> below23(const std::string& lastRow) {
    // 23 empty strings take indexes 0 to 22, so the pushed row lands at index 23.
    std::vector<std::string> rows(TEXT_ROWS - 1);
    rows.push_back(lastRow);
    return rows;
}

// Literals are split after some hex escapes because an escape takes in every hex digit that
// follows: "\x1A" joined to "fore" would swallow the f.
std::vector<DrawCase> drawCases() {
    const std::string eighty(80, 'a');
    // In the last case 85 letters run past the edge to column 85, the tab goes on to 88 and the
    // carriage return adds nothing. 13 backspaces then come back to 75, so X replaces that letter
    // and the four at 76 to 79 remain.
    return {
        {"a tab at a column count of 5 writes 3 blanks", "abcde\tX\n", {}, {"abcde   X"}},
        {"a tab at a column count of 8 writes 8", "abcdefgh\tX\n", {}, {"abcdefgh        X"}},
        {"a tab at column 0 writes 8", "\tX", {}, {"        X"}},
        {"carriage returns never show", "one\r\ntwo\r\n", {}, {"one", "two"}},
        {"a Ctrl-Z inside the file is skipped",
         "be\x1A"
         "fore\x1A\nafter\n",
         {},
         {"before", "after"}},
        {"the filter off shows escape and form feed",
         "a\x1B"
         "b\x0C"
         "c\n",
         {},
         {"a\x1B"
          "b\x0C"
          "c"}},
        {"the filter on skips them",
         "a\x1B"
         "b\x0C"
         "c\n",
         {.filter = true},
         {"abc"}},
        {"line ends show right after the text, empty lines too",
         "ab\n\nc\n",
         {.lineEnds = true},
         {"ab\x11", "\x11", "c\x11"}},
        {"a backspace steps back one cell and erases nothing", "abc\b\bX\n", {}, {"aXc"}},
        {"a backspace at the first cell stays there", "\b\bX\n", {}, {"X"}},
        {"a backspace at column 0 of a later row goes to the row above",
         "ab\n\bX\n",
         {},
         {std::string("ab") + std::string(77, ' ') + "X"}},
        {"box characters as they are", "\xDA\xC9\x82\n", {}, {"\xDA\xC9\x82"}},
        {"box characters through the user's twelve",
         "\xDA\xC9\xC4\xBA\x82~\n",
         {.boxChars = true},
         {"++-|#~"}},
        {"a long line runs on into the next row, written over by the next line",
         eighty + "tail!\nXY\n",
         {},
         {eighty, "XYil!"}},
        {"24 line feeds fill the screen", std::string(30, '\n'), {}, {}, false},
        {"backspaces bring a line cut at row 23 back into it",
         std::string(23, '\n') + std::string(85, 'a') + "\t\r" + std::string(13, '\b') + "X\n",
         {},
         below23(std::string(75, 'a') + "Xaaaa"),
         false},
    };
}

TEST_F(ViewerFixture, DrawShowsTheBytesByTheViewersRules) {
    for (const DrawCase& c : drawCases()) {
        SCOPED_TRACE(c.name);
        settings.filterOn = c.switches.filter ? 1 : 0;
        view(c.bytes);
        ViewerState& v = viewerState();
        // Set between view() and the draw, so that the draw uses this case's values whatever
        // starting a viewing leaves in the state.
        v.showLineEnds = c.switches.lineEnds;
        v.showPrinterBoxChars = c.switches.boxChars;
        const DrawResult drawn = drawTextArea();
        EXPECT_EQ(drawn.reachedEnd, c.reachedEnd);
        // Every row is compared, those past the expected list as blanks. The cases share one
        // console, so text left from an earlier case would fail here.
        for (int row = 0; row < TEXT_ROWS; ++row) {
            const std::string expected = row < static_cast<int>(c.rows.size()) ? c.rows[row] : "";
            EXPECT_EQ(textRow(row), paddedRow(expected)) << "row " << row << "\n" << screenDump();
            EXPECT_EQ(attrAt(row, 0), settings.normalColour);
        }
    }
}

// Each input pushes at the bottom edge differently: 300 letters on row 23, 5,000 bytes without a
// line feed where 1,920 cells exist, 40 tabs worth 320 columns, and 80 letters that fill row 23 so
// that the line-end mark would fall on the row below.
TEST_F(ViewerFixture, TextNeverReachesTheKeyBar) {
    const std::string ofAs = std::string(23, '\n') + std::string(300, 'a') + "\n";
    const std::string noLineFeed(5000, 'b');
    const std::string tabs = std::string(23, '\n') + std::string(40, '\t') + "\n";
    const std::string endMark = std::string(23, '\n') + std::string(80, 'c') + "\n";
    for (const std::string& bytes : {ofAs, noLineFeed, tabs, endMark}) {
        fillPattern();
        const std::vector<uint8_t> before = videoCopy();
        view(bytes);
        viewerState().showLineEnds = true;
        drawTextArea();
        const std::vector<uint8_t> after = videoCopy();
        // A cell takes two bytes in the video copy, so 24 rows of 80 columns end at byte 3840,
        // where the key bar's row begins. From there the filled pattern must be unchanged.
        const size_t keyBar = TEXT_ROWS * SCREEN_COLUMNS * 2;
        EXPECT_TRUE(std::equal(before.begin() + keyBar, before.end(), after.begin() + keyBar))
            << screenDump();
    }
    view(noLineFeed);
    drawTextArea();
    EXPECT_EQ(textRow(23), std::string(80, 'b')) << "text past row 23 is cut there";
}

}  // namespace
}  // namespace kd::test
