// Drives and directories as the user changes them: the X Drive list, the Dir pull-down's
// change of directory into entries and typed paths, and F5.
#include <algorithm>
#include <string>

#include "browser/page_grid.h"
#include "core/settings.h"
#include "file_ops_fixture.h"

namespace kd::test {
namespace {

constexpr int LIST_COLUMN = 43;

// The drive and directory on the title line, up to the frame after them.
std::string titlePath(Session& s) {
    const std::string row = s.text(0, 22, 56);
    return row.substr(0, row.find("═"));
}

// The drive letter under the bar of the X Drive list, by the row the bar is on.
int barRow(Session& s) {
    for (int row = 7; row <= 23; ++row)
        if (s.attr(row, 40) == settings.highlightColour) return row;
    return 0;
}

// C:, D: (the test directory), E:, F: and H: (the home directory): five drives.
class FiveDrives : public FileOpsSession {
protected:
    std::string extraDrives() const override {
        return ";E=" + path("e").string() + ";F=" + path("f").string();
    }
    void SetUp() override {
        FileOpsSession::SetUp();
        makeDirectory("e");
        makeDirectory("f");
    }
};

TEST_F(FiveDrives, TheListShowsTheDrivesThatExistAndWrapsBothWays) {
    Session& s = start();
    s.press("x");
    EXPECT_SCREEN_TEXT(s, 5, 33, "Enter letter of Drive");
    EXPECT_SCREEN_TEXT(s, 6, 33, "[~↓~] [~↑~]  [~Enter~]");
    const char* letters[] = {"C:", "D:", "E:", "F:", "H:"};
    for (int i = 0; i < 5; ++i) EXPECT_SCREEN_TEXT(s, 7 + i, LIST_COLUMN, letters[i]);
    EXPECT_SCREEN_TEXT(s, 12, 32, "╚");  // the window ends under the last drive
    EXPECT_EQ(barRow(s), 7);
    s.press("Up");
    EXPECT_EQ(barRow(s), 11) << "Up on the first drive goes to the last";
    s.press("Down");
    EXPECT_EQ(barRow(s), 7) << "Down on the last drive goes to the first";
    s.press("Down");
    s.press("Down");
    s.press("Enter");
    EXPECT_EQ(titlePath(s), "E:\\") << s.dump();
    s.press("x");
    s.press("d");  // a letter chooses its drive at once
    EXPECT_EQ(titlePath(s), "D:\\") << s.dump();
}

TEST_F(FiveDrives, ALetterWithNoDriveLeavesTheDriveAsItWasAndEscChoosesNothing) {
    makeFile("HERE.TXT");
    Session& s = start();
    s.press("x");
    s.press("q");
    EXPECT_EQ(titlePath(s), "D:\\") << s.dump();
    EXPECT_NE(cellOf("HERE.TXT").row, 0) << s.dump();
    s.press("x");
    s.press("Down");
    s.press("Esc");
    EXPECT_EQ(titlePath(s), "D:\\") << s.dump();
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "") << "the list is gone";
}

// The legend's arrows move the bar, its Enter chooses; the right button leaves.
TEST_F(FiveDrives, TheMouseMovesTheBarAndChoosesOnTheLegend) {
    Session& s = start([] { settings.mouseScrollSpeed = 99; });
    s.press("x");
    s.click(6, 35);  // [~↓~]
    EXPECT_EQ(barRow(s), 8) << s.dump();
    s.click(6, 41);  // [~↑~]
    s.click(6, 41);
    EXPECT_EQ(barRow(s), 11) << "up from the first drive to the last";
    s.rightClick(6, 41);
    EXPECT_EQ(titlePath(s), "D:\\");
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "");
    s.press("x");
    s.click(6, 35);
    s.click(6, 35);
    s.click(6, 50);  // [~Enter~]
    EXPECT_EQ(titlePath(s), "E:\\") << s.dump();
}

// Row 6 of the X Drive list clicked column by column, the bar on D: first: 32 is Left (the
// File pull-down), 55 Right (the Dir pull-down), 33-37 Down, 39-43 Up, 45-54 Enter, and 38
// and 44 nothing.
TEST_F(FiveDrives, EachColumnOfTheLegendRowActsAsItsKey) {
    enum class Acts { left, right, down, up, enter, nothing };
    const auto actsAt = [](int column) {
        if (column == 32) return Acts::left;
        if (column == 55) return Acts::right;
        if (column <= 37) return Acts::down;
        if (column == 38 || column == 44) return Acts::nothing;
        if (column <= 43) return Acts::up;
        return Acts::enter;
    };
    for (int column = 32; column <= 55; ++column) {
        Session& s = start([] { settings.mouseScrollSpeed = 99; });
        s.press("x");
        s.press("Down");
        ASSERT_EQ(barRow(s), 8);
        s.click(6, column);
        const Acts acts = actsAt(column);
        const bool listShown = s.text(5, 33, 21) == "Enter letter of Drive";
        EXPECT_EQ(listShown, acts == Acts::down || acts == Acts::up || acts == Acts::nothing)
            << "column " << column << "\n"
            << s.dump();
        if (listShown) {
            const int row = acts == Acts::down ? 9 : acts == Acts::up ? 7 : 8;
            EXPECT_EQ(barRow(s), row) << "column " << column;
        }
        EXPECT_EQ(s.text(7, 31, 23) == "  [C]opy   tagged files", acts == Acts::left) << "column " << column;
        EXPECT_EQ(s.text(6, 48, 14) == "[D] change Dir", acts == Acts::right) << "column " << column;
        EXPECT_EQ(titlePath(s), "D:\\") << "column " << column;
    }
}

// Twenty drives, A: to T:: seventeen rows that scroll.
class TwentyDrives : public FileOpsSession {
protected:
    std::string extraDrives() const override {
        std::string mapping;
        for (char letter : std::string("ABEFGIJKLMNOPQRST")) {
            const std::string name(1, static_cast<char>(letter | 0x20));
            mapping += ";" + std::string(1, letter) + "=" + path(name).string();
        }
        return mapping;
    }
    void SetUp() override {
        FileOpsSession::SetUp();
        for (char letter : std::string("abefgijklmnopqrst")) makeDirectory(std::string(1, letter));
    }
};

// C:, D: and H: and as many more as a test asks for, from A:, B:, E:, F:, G:, I: on.
class SomeDrives : public FileOpsSession {
protected:
    std::string extraDrives() const override {
        std::string mapping;
        for (char letter : extra_) mapping += ";" + std::string(1, letter) + "=" + path("drives").string();
        return mapping;
    }
    // The drives in the list's order.
    std::string useDrives(int count) {
        makeDirectory("drives");
        extra_ = std::string("ABEFGIJKLMNOPQRSTUVW").substr(0, size_t(count - 3));
        std::string all = extra_ + "CDH";
        std::sort(all.begin(), all.end());
        return all;
    }
    std::string extra_;
};

// The list's length at its edge: 16 drives are a short list that wraps in place, 17 fill
// rows 7 to 23 and start again from the first past the last, 18 scroll.
TEST_F(SomeDrives, SixteenSeventeenAndEighteenDrives) {
    for (int count : {16, 17, 18}) {
        const std::string drives = useDrives(count);
        const std::string first = drives.substr(0, 1) + ":";
        Session& s = start();
        s.press("x");
        const int lastRow = std::min(count, 17) + 6;
        EXPECT_SCREEN_TEXT(s, lastRow, LIST_COLUMN, drives.substr(size_t(lastRow - 7), 1) + ":") << count;
        EXPECT_SCREEN_TEXT(s, lastRow + 1, 32, "╚") << count << " drives: the window ends under the list\n"
                                                    << s.dump();
        for (int i = 7; i < lastRow; ++i) s.press("Down");
        ASSERT_EQ(barRow(s), lastRow) << count;
        s.press("Down");
        if (count == 18) {
            EXPECT_EQ(barRow(s), 23) << count;
            EXPECT_SCREEN_TEXT(s, 23, LIST_COLUMN, drives.substr(17, 1) + ":") << "the list scrolled up";
            EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, drives.substr(1, 1) + ":");
        } else {
            EXPECT_EQ(barRow(s), 7) << count << " drives: back to the first\n" << s.dump();
            EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, first) << count;
        }
        session_.reset();
    }
}

TEST_F(TwentyDrives, TheLongListScrollsAndWraps) {
    Session& s = start();
    s.press("x");
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "A:");
    EXPECT_SCREEN_TEXT(s, 23, LIST_COLUMN, "Q:");
    EXPECT_SCREEN_TEXT(s, 24, 32, "╚");
    for (int i = 0; i < 16; ++i) s.press("Down");
    EXPECT_EQ(barRow(s), 23);
    s.press("Down");
    EXPECT_EQ(barRow(s), 23);
    EXPECT_SCREEN_TEXT(s, 23, LIST_COLUMN, "R:") << "the list scrolled up by one";
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "B:");
    s.press("Up");
    EXPECT_EQ(barRow(s), 22);
    s.press("Home");  // ignored
    for (int i = 0; i < 15; ++i) s.press("Up");
    EXPECT_EQ(barRow(s), 7);
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "B:");
    s.press("Up");
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "A:") << "the list scrolled down by one";
    s.press("Up");
    EXPECT_EQ(barRow(s), 23) << "from A: to the last drive, with the last drives in view";
    EXPECT_SCREEN_TEXT(s, 23, LIST_COLUMN, "T:");
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "D:");
    s.press("Down");
    EXPECT_EQ(barRow(s), 7);
    EXPECT_SCREEN_TEXT(s, 7, LIST_COLUMN, "A:");
    EXPECT_SCREEN_TEXT(s, 23, LIST_COLUMN, "Q:");
    s.press("Up");
    s.press("Enter");
    EXPECT_EQ(titlePath(s), "T:\\") << s.dump();
}

// The Dir pull-down on a directory enters it; ".." and the root label go back up.
TEST_F(FileOpsSession, TheDirCommandEntersDirectoriesAndGoesBackUp) {
    makeDirectory("A/B");
    makeDirectory("A.B");
    Session& s = start();
    cursorTo("A");
    s.press("d");
    EXPECT_SCREEN_TEXT(s, 6, 48, "[D] change Dir");
    s.press("d");
    EXPECT_EQ(titlePath(s), "D:\\A") << s.dump();
    cursorTo("B");
    s.press("Enter");  // Enter on a directory opens the Dir pull-down
    s.press("d");
    EXPECT_EQ(titlePath(s), "D:\\A\\B") << s.dump();
    cursorTo("..");
    s.press("Enter");
    s.press("Enter");
    EXPECT_EQ(titlePath(s), "D:\\A") << s.dump();
    cursorTo("..");
    s.press("d");
    s.press("d");
    EXPECT_EQ(titlePath(s), "D:\\") << s.dump();
    cursorTo("A.B");
    s.press("d");
    s.press("d");
    EXPECT_EQ(titlePath(s), "D:\\A.B") << s.dump();
    s.press("Home");  // the ".  ROOT    " cell
    s.press("d");
    s.press("d");
    EXPECT_EQ(titlePath(s), "D:\\") << s.dump();
}

// On a file the change of directory asks for a path: from the root of the current drive,
// with or without its backslashes, or with a drive letter; a long name as it is.
TEST_F(FiveDrives, ATypedPathIsTakenFromTheRootOfTheDrive) {
    makeDirectory("UTIL");
    makeDirectory("Project Files/src");
    makeDirectory("e/deep");
    makeFile("A.TXT");
    struct Case {
        const char* typed;
        const char* title;
    };
    const Case cases[] = {
        {"UTIL\\", "D:\\UTIL"},   {"\\UTIL", "D:\\UTIL"}, {"Project Files\\src", "D:\\PROJEC~1\\src"},
        {"E:\\deep", "E:\\deep"}, {"e:", "E:\\"},         {"NOWHERE", "D:\\"},
    };
    for (const Case& c : cases) {
        Session& s = start();
        cursorTo("A.TXT");
        s.press("d");
        s.press("d");
        EXPECT_SCREEN_TEXT(s, 21, 1, "  Enter new path: ") << c.typed;
        EXPECT_SCREEN_ATTR(s, 22, 1, 0x07);
        s.type(c.typed);
        s.press("Enter");
        EXPECT_EQ(titlePath(s), c.title) << c.typed << "\n" << s.dump();
    }
}

TEST_F(FileOpsSession, F5MakesADirectoryAndSaysSoWhenItCannot) {
    makeDirectory("OLD");
    Session& s = start();
    s.press("F5");
    EXPECT_SCREEN_TEXT(s, 8, 9, "Enter name of the new directory to reside in ");
    EXPECT_SCREEN_TEXT(s, 9, 9, "D:\\");
    EXPECT_EQ(s.cursorRow(), 11);
    s.type("NEW");
    s.press("Enter");
    EXPECT_TRUE(std::filesystem::is_directory(path("NEW")));
    EXPECT_NE(cellOf("NEW").row, 0) << s.dump();
    s.press("F5");
    s.type("OLD");
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 12, 9, " Can not make the directory: OLD");
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 12, 9, "      ") << "the window is closed";
    s.press("F5");
    s.type("a|b");
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 12, 9, " Can not make the directory: a|b");
    s.press("Esc");
}

}  // namespace
}  // namespace kd::test
