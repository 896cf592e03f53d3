/*
 * Checks what the browser tells about the entry under the cursor: the info line in row 1, the
 * figures measured from a text file, and the notice for a file that cannot be printed. The tests
 * put an entry into the grid's video memory, set the drawing attribute, call one function and then
 * read characters and colours back from the headless console. Real files and directories come from
 * the DirectoryTest fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/browser_state.h"
#include "browser/file_info.h"
#include "browser/file_stats.h"
#include "core/settings.h"
#include "grid_fixture.h"
#include "platform/headless/headless_console.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"

namespace kd::test {
namespace {

class FileInfoTest : public DirectoryTest {};

TEST_F(FileInfoTest, EntryThatIsNotOnTheDiskIsNotAValidTextFile) {
    fillGrid(1);  // "F1" exists only on the screen
    screenState().attribute = settings.cursorColour;
    showInfoLine();
    EXPECT_EQ(rowBytes(1).substr(1, 23), " Not a Valid Text File!");
    EXPECT_EQ(console().cellAttr(1, 2), settings.cursorColour);
    EXPECT_EQ(console().cellAttr(1, 65), settings.cursorColour);
}

TEST_F(FileInfoTest, DirectoryShowsItsNoteInBlackOnGrey) {
    makeDirectory("SUB");
    fillGrid(1);
    screenState().attribute = settings.normalColour;
    // The name is drawn over "F1" in the first cell, so the entry on the screen now matches the
    // directory on the disk.
    drawTextAt(5, 1, "SUB");
    showInfoLine();
    EXPECT_EQ(rowBytes(1).substr(2, 11), "DIRECTORY \xBA");
    EXPECT_EQ(console().cellAttr(1, 1), 0x70);
    EXPECT_EQ(console().cellAttr(1, 65), 0x70);
}

TEST_F(FileInfoTest, MeasureFileReadsOnlyTheFirst10240Bytes) {
    std::string text;
    while (text.size() < STATS_READ_BYTES) text += "    indented line\r\n";
    // The limit need not be a multiple of the 19-byte line: for 10240 bytes the loop adds 539
    // lines, 10241 bytes, and one is cut. The form feed and tab appended next are then the first
    // bytes past the limit.
    text.resize(STATS_READ_BYTES);
    makeFile("LONG.TXT", text + "\f\tmore\r\nafter\r\n");
    EXPECT_TRUE(measureFile("LONG.TXT"));
    EXPECT_FALSE(fileStats().hasFormFeeds);
    EXPECT_FALSE(fileStats().hasTabs);
    EXPECT_TRUE(fileStats().hasLeftMargin);
    EXPECT_EQ(fileStats().leftMarginWidth, 4);  // the figure shown: three blanks after the first
    EXPECT_EQ(savedWindowCount(), 0);           // the window was closed at once
    EXPECT_FALSE(measureFile("MISSING.TXT"));
}

TEST_F(FileInfoTest, NotPrintableNoticeBeepsAndClosesItselfAfterNinetyHundredths) {
    // The cast holds because GridTest::SetUp() installs a HeadlessConsole.
    auto& headless = static_cast<HeadlessConsole&>(console());
    const std::string before = rowBytes(9);
    const int64_t start = headless.clock().hundredthsSinceMidnight();
    notPrintableNotice();
    EXPECT_GE(headless.clock().hundredthsSinceMidnight() - start, 90);
    EXPECT_FALSE(headless.tones().empty());
    EXPECT_EQ(rowBytes(9), before);
    EXPECT_EQ(savedWindowCount(), 0);
}

}  // namespace
}  // namespace kd::test
