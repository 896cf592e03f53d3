// Real names in the whole program: the grid keeps its 8.3 cells, ordered by the real names
// without regard to case; the real name of the entry under the cursor stands on the title
// line's free room, F8's window and the viewer's key bar name the real file, and a print
// from the browser heads the sheet with it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"
#include "print_session.h"
#include "support/screen_texts.h"

namespace kd::test {
namespace {

constexpr int FIRST_ROW = 7;  // under "." and ".."
constexpr int REAL_NAME_END = 77;

class RealNames : public PrintSession {
protected:
    void SetUp() override {
        PrintSession::SetUp();
        file("baseline", "b\n");
        file("LICENSES", "l\n");
        file("gutenberg-texts", "g\n");
        file("longlines.txt", "a long line\n");
        file("ansilogo-a.ans", "a\n");
        file("ansilogo-b.ans", "b\n");
        file("a very long file name for the viewer.txt", "v\n");
        config.headerOff = 0;
    }

    // The 8.3 name in the grid cell of a row of the first column.
    std::string cellName(int row) const {
        std::string name = session->text(row, 1, 12);
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }

    // The 8.3 names of count rows of the first column from a row, in any order.
    std::set<std::string> cellsOf(int row, int count) const {
        std::set<std::string> names;
        for (int r = row; r < row + count; ++r) names.insert(cellName(r));
        return names;
    }

    // Row 0 from the end of the path to column 77: the title line's free room.
    std::string titleRoom() const {
        const std::string row = session->text(0, 0, 78);
        const std::u32string cells = toCells(row);
        size_t from = 22;
        while (from < cells.size() && cells[from] != U'═') ++from;
        std::string room;
        for (size_t c = from; c < cells.size(); ++c) appendUtf8(room, cells[c]);
        return room;
    }

    static std::u32string toCells(const std::string& utf8) {
        std::u32string cells;
        for (std::string_view rest = utf8; !rest.empty();) {
            char32_t ch = 0;
            rest.remove_prefix(static_cast<size_t>(decodeUtf8(rest, ch)));
            cells.push_back(ch);
        }
        return cells;
    }
};

TEST_F(RealNames, TheGridIsOrderedByRealNamesWithoutRegardToCase) {
    Session& s = start();
    // The built-in sort compares eight characters: "A VERYLO", ANSILOGO twice, BASELINE,
    // GUTENBER, LICENSES, LONGLINE; the aliases' "~" and the capitals of LICENSES count for
    // nothing. Names equal in their key keep the order the search gave them.
    EXPECT_EQ(cellName(FIRST_ROW), "AVERYL~1.TXT") << s.dump();
    EXPECT_EQ(cellsOf(FIRST_ROW + 1, 2), (std::set<std::string>{"ANSILO~1.ANS", "ANSILO~2.ANS"})) << s.dump();
    EXPECT_EQ(cellName(FIRST_ROW + 3), "baseline") << s.dump();
    EXPECT_EQ(cellName(FIRST_ROW + 4), "GUTENB~1") << s.dump();
    EXPECT_EQ(cellName(FIRST_ROW + 5), "LICENSES") << s.dump();
    EXPECT_EQ(cellName(FIRST_ROW + 6), "LONGLI~1.TXT") << s.dump();
    // Through extension and off back to alpha, which then compares whole names: the two
    // logos stand in the order of their real names.
    for (int i = 0; i < 3; ++i) s.press("Ctrl-X");
    ASSERT_SCREEN_TEXT(s, 2, 31, "Alpha sort on");
    cursorTo(3);
    EXPECT_NE(titleRoom().find(" ansilogo-a.ans "), std::string::npos) << s.dump();
    cursorTo(4);
    EXPECT_NE(titleRoom().find(" ansilogo-b.ans "), std::string::npos) << s.dump();
    // Extension sort: by the real extensions, the names without one first.
    s.press("Ctrl-X");
    ASSERT_SCREEN_TEXT(s, 2, 31, "Extension sort on");
    EXPECT_EQ(cellsOf(FIRST_ROW, 3), (std::set<std::string>{"baseline", "GUTENB~1", "LICENSES"})) << s.dump();
    EXPECT_EQ(cellsOf(FIRST_ROW + 3, 2), (std::set<std::string>{"ANSILO~1.ANS", "ANSILO~2.ANS"})) << s.dump();
    EXPECT_EQ(cellsOf(FIRST_ROW + 5, 2), (std::set<std::string>{"AVERYL~1.TXT", "LONGLI~1.TXT"})) << s.dump();
}

TEST_F(RealNames, TheEntryUnderTheCursorShowsItsRealNameOnTheTitleLine) {
    Session& s = start();
    cursorTo(6);  // GUTENB~1
    EXPECT_SCREEN_TEXT(s, 0, REAL_NAME_END - 16, " gutenberg-texts ");
    EXPECT_EQ(s.attr(0, REAL_NAME_END - 10), config.markColour);
    EXPECT_SCREEN_TEXT(s, 0, 78, "═╗") << "the corner and the piece before it stay";
    EXPECT_SCREEN_TEXT(s, 1, 1, "GUTENB~1") << "the information line keeps its 8.3 field";
    // A name that is its own 8.3 name shows nothing more: the frame line is whole again.
    cursorTo(5);  // baseline
    EXPECT_EQ(titleRoom().find_first_not_of("═"), std::string::npos) << s.dump();
    // A name longer than the room keeps its start and its end around "...".
    cursorTo(2);  // AVERYL~1.TXT
    const std::string room = titleRoom();
    EXPECT_NE(room.find(" a very long "), std::string::npos) << s.dump();
    EXPECT_NE(room.find("..."), std::string::npos) << s.dump();
    EXPECT_EQ(room.substr(room.size() - 11), "viewer.txt ") << s.dump();
    // With the information line off, the cursor's entry is not described on row 0 either.
    cursorTo(6);
    s.press("Alt-I");
    s.press("Down");
    s.press("Up");
    EXPECT_EQ(titleRoom().find_first_not_of("═"), std::string::npos) << s.dump();
}

TEST_F(RealNames, StatisticsAndTheViewerNameTheRealFile) {
    Session& s = start();
    cursorTo(8);  // LONGLI~1.TXT
    s.press("F8");
    ASSERT_SCREEN_TEXT(s, 8, 29, "FORMFEEDS:");
    EXPECT_SCREEN_TEXT(s, 7, 29, "longlines.txt═══");
    EXPECT_EQ(s.attr(7, 29), config.markColour);
    s.press("Esc");
    // Seventeen characters at the most: the start and the end of a longer name.
    cursorTo(2);  // AVERYL~1.TXT
    s.press("F8");
    ASSERT_SCREEN_TEXT(s, 8, 29, "FORMFEEDS:");
    EXPECT_SCREEN_TEXT(s, 7, 29, "a very ...wer.txt═╗");
    s.press("Esc");
    s.press("v");
    s.press("v");
    ASSERT_SCREEN_TEXT(s, 24, 19, "[~Esc~~]");
    EXPECT_SCREEN_TEXT(s, 24, 1, "a very ...wer.txt ");
    EXPECT_SCREEN_TEXT(s, 0, 0, "v ");
    s.press("Esc");
}

TEST_F(RealNames, APrintFromTheBrowserHeadsTheSheetWithTheRealName) {
    config.singleSheet = 1;  // the sheet prompt holds the print window open
    Session& s = start();
    cursorTo(6);  // GUTENB~1
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 11, 1, "GUTENB~1") << "the name to print, as the grid shows it";
    s.press("Enter");
    ASSERT_SCREEN_TEXT(s, 12, 9, "Insert page:");
    EXPECT_SCREEN_TEXT(s, 2, 3, "gutenberg-texts   PAGE # :") << "the print window names the real file";
    s.press("Space");
    const std::string printed = this->printed();
    const size_t line2 = printed.find("\r\n") + 2;
    ASSERT_NE(line2, std::string::npos + 2) << printed;
    // "│ Filename:     │ " in code page 437, then the name, case kept, in its 59 characters.
    const std::string expected =
        "\xb3 Filename:     \xb3 gutenberg-texts" + std::string(59 - 15, ' ') + "\xb3\r\n";
    EXPECT_EQ(printed.substr(line2, expected.size()), expected) << s.dump();
    EXPECT_NE(printed.find("g\r\n"), std::string::npos) << "the text follows the header";
}

}  // namespace
}  // namespace kd::test
