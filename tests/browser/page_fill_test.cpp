/*
 * Reads real directories through the program's DOS layer and checks what lands in the table and on
 * the screen: paging, sorting, marks, the file mask, failed readings and a full table. A test
 * makes files in its own directory and calls readDirectory, which scans, sorts and draws the first
 * page; nextPage then draws the later ones from the table. Cells are compared by reading names and
 * marks back, in fill order. In a subdirectory "." and ".." are entries as well, so without a mask
 * the files start at cell 2 or later. Sort settings and page counters outlive a single reading,
 * and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/browser_reset.h"
#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "core/startup_state.h"
#include "grid_fixture.h"
#include "platform/dos.h"
#include "platform/headless/headless_console.h"

namespace kd::test {
namespace {

// Three digits keep the alphabetical order equal to the numeric one, and the name is exactly eight
// characters long, so the default sort, which compares eight, still sees every digit.
std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    return name;
}

class PageFillTest : public DirectoryTest {
protected:
    void makeNumberedFiles(int count) {
        for (int i = 1; i <= count; ++i) makeFile(numbered(i));
    }
    // The directory's own "." and ".." come first in a subdirectory; the files follow.
    void read() {
        // A fatal assertion in a helper leaves only the helper: after a failure here the test's
        // own body still runs on.
        ASSERT_TRUE(readDirectory()) << screenDump();
        ASSERT_EQ(dirTable().directoryCount, 2);
    }
    // Names of entries in the cells of a page, from cell first on.
    void expectPage(int firstFile, int lastFile, int firstCell) {
        // File number i belongs in cell firstCell + i - firstFile: for expectPage(1, 112, 2),
        // F001.TXT is in cell 2 and F112.TXT in cell 113.
        for (int i = firstFile; i <= lastFile; ++i) {
            const GridCell cell = cellOf(firstCell + i - firstFile);
            ASSERT_EQ(readCellName(cell), numbered(i)) << "cell " << cell.row << "," << cell.column << "\n"
                                                       << screenDump();
        }
        const int used = firstCell + lastFile - firstFile + 1;
        // The cell after the last name must be empty, which catches leftovers of a fuller page. On
        // a full page there is no such cell: 2 + 112 - 1 + 1 = 114, so the check is passed over.
        if (used < CELLS_PER_PAGE) {
            EXPECT_TRUE(cellEmpty(cellOf(used))) << screenDump();
        }
    }
};

TEST_F(PageFillTest, OneHundredFourteenEntriesFillOnePageAndTheNextStartsAtTheTop) {
    makeNumberedFiles(113);  // with . and .. that is 115 entries
    read();
    EXPECT_EQ(dirTable().entryCount, 115);
    EXPECT_EQ(readCellName(cellOf(0)), ".");
    EXPECT_EQ(readCellName(cellOf(1)), "..");
    EXPECT_EQ(cellMark(cellOf(0)), MARK_DIRECTORY);
    expectPage(1, 112, 2);
    EXPECT_TRUE(dirTable().pageFull);
    EXPECT_EQ(dirTable().lastCell, (GridCell{23, 66}));
    nextPage();
    EXPECT_EQ(readCellName(cellOf(0)), numbered(113));
    EXPECT_TRUE(cellEmpty(cellOf(1)));
    EXPECT_FALSE(dirTable().pageFull);
    EXPECT_EQ(dirTable().lastCell, (GridCell{5, 1}));
}

// 300 entries make pages of 114, 114 and 72. The third page ends in cell 71, and one more page
// down leads round to the first.
TEST_F(PageFillTest, ThreeHundredEntriesPageThroughAndWrapToTheFirstPage) {
    makeNumberedFiles(298);  // 300 entries with . and ..
    read();
    expectPage(1, 112, 2);
    nextPage();
    expectPage(113, 226, 0);
    EXPECT_FALSE(browserState().onFirstPage);
    nextPage();
    expectPage(227, 298, 0);
    EXPECT_EQ(dirTable().lastCell, cellOf(71));
    nextPage();
    EXPECT_EQ(readCellName(cellOf(0)), ".");
    expectPage(1, 112, 2);
    EXPECT_TRUE(browserState().onFirstPage);
}

TEST_F(PageFillTest, FewerThan112EntriesMakePageDownDoNothing) {
    makeNumberedFiles(109);  // 111 entries
    read();
    // The tag serves as a probe: a page fill writes fresh marks, so a tag that outlives nextPage
    // proves that nothing was redrawn.
    toggleTag(cellOf(5));
    nextPage();
    EXPECT_TRUE(cellTagged(cellOf(5)));
    drawBrowserFrame();
    // The frame's bottom left corner and eleven line characters in code page 437: with so few
    // entries no page-down hint is drawn over the border.
    EXPECT_EQ(rowBytes(4).substr(0, 12), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD") << screenDump();
}

// All entries fit on one page, yet from 112 on page down redraws it and so drops the tags. The
// hint needs more than 112: 110 files (112 entries) show none, 111 files (113 entries) do.
TEST_F(PageFillTest, OneHundredTwelveOrThirteenEntriesRedrawTheFirstPage) {
    for (const int files : {110, 111}) {
        // Both rounds share one directory, so the files of the first are removed and the browser's
        // state is reset before the second.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        resetBrowser();
        makeNumberedFiles(files);
        read();
        drawBrowserFrame();
        const bool hint = files + 2 > 112;
        EXPECT_EQ(rowBytes(4).substr(1, 11) == "[~Page Dn~]", hint) << files << "\n" << screenDump();
        toggleTag(cellOf(5));
        nextPage();
        EXPECT_FALSE(cellTagged(cellOf(5))) << files;
        expectPage(1, files, 2);
        EXPECT_TRUE(browserState().onFirstPage);
    }
}

// 202 entries make two pages, so two page downs lead back to the first. Marks are not kept from
// page to page: cell 10 holds F009.TXT again, but with the plain mark.
TEST_F(PageFillTest, TagsOnPageOneAreGoneAfterPagingRound) {
    makeNumberedFiles(200);
    read();
    toggleTag(cellOf(10));
    nextPage();
    nextPage();
    EXPECT_EQ(readCellName(cellOf(10)), numbered(9));
    EXPECT_EQ(cellMark(cellOf(10)), MARK_PLAIN);
}

// The count of page downs is carried over a rescan. The first page down after it shows page one
// again although page two exists, and leaves the count at 0; the next one reaches F113.TXT as
// usual.
TEST_F(PageFillTest, SecondScanMakesItsSecondPageDownShowTheFirstPage) {
    makeNumberedFiles(200);
    read();
    nextPage();
    EXPECT_EQ(readCellName(cellOf(0)), numbered(113));
    read();  // a rescan without a new path
    nextPage();
    EXPECT_EQ(readCellName(cellOf(0)), ".");
    EXPECT_EQ(browserState().pageDownAfterScanCount, 0);
    nextPage();
    EXPECT_EQ(readCellName(cellOf(0)), numbered(113));
}

TEST_F(PageFillTest, FileDatedTodayShowsTheTodayMark) {
    makeFile("NEW.TXT");
    makeFile("OLD.TXT");
    // Forty days back is far enough that the old file cannot share the new one's date.
    std::filesystem::last_write_time(
        dir_ / "OLD.TXT", std::filesystem::last_write_time(dir_ / "OLD.TXT") - std::chrono::hours(24 * 40));
    // The program's today is the console's date: make it the new file's date.
    const auto handle = dos::openFile("NEW.TXT", dos::OpenMode::read);
    ASSERT_TRUE(handle.ok());
    const auto stamp = dos::getFileStamp(handle.value);
    dos::closeFile(handle.value);
    ASSERT_TRUE(stamp.ok());
    // The date must be set before the reading, because the marks are chosen while the page is
    // filled. Taking it from the file's own stamp keeps the test independent of the host's date.
    static_cast<HeadlessConsole&>(console()).clock().setDate(dos::unpackDosDate(stamp.value.date));
    read();
    ASSERT_EQ(readCellName(cellOf(2)), "NEW.TXT");
    EXPECT_EQ(cellMark(cellOf(2)), MARK_TODAY);
    EXPECT_EQ(console().cellAttr(5 + 2, 1), settings.todayColour);
    EXPECT_EQ(cellMark(cellOf(3)), MARK_PLAIN);
    EXPECT_EQ(console().cellAttr(5 + 3, 1), settings.normalColour);
    EXPECT_EQ(console().cellAttr(5, 1), settings.highlightColour);
}

// Entries named like devices are drawn from their directory entries: directories keep
// their mark, and no device is opened (each device here leads to a file that opening
// would make).
TEST_F(PageFillTest, EntriesNamedLikeDevicesAreWhatTheyAreAndOpenNoDevice) {
    // The targets stand beside the test's directory, not in it, where they would be listed as one
    // more entry.
    const std::filesystem::path targets = dir_.string() + "-devices";
    std::filesystem::create_directories(targets);
    const std::string map = "LPT1=" + (targets / "lpt1").string() + ";COM1=" + (targets / "com1").string() +
                            ";COM2=" + (targets / "com2").string() + ";CON=" + (targets / "con").string();
    // The variable belongs to the whole process, so it is set just for the reading and removed
    // right after it.
    setenv("KORDDEVICES", map.c_str(), 1);
    for (const char* name : {"prn", "lpt1", "com2"}) makeFile(name);
    for (const char* name : {"aux", "con", "com1"}) makeDirectory(name);
    ASSERT_TRUE(readDirectory()) << screenDump();
    unsetenv("KORDDEVICES");
    struct Entry {
        const char* name;
        uint8_t mark;
    };
    // The expected order has the directories first and the files after them, each group sorted by
    // name.
    const Entry entries[] = {{".", MARK_DIRECTORY},    {"..", MARK_DIRECTORY},  {"aux", MARK_DIRECTORY},
                             {"com1", MARK_DIRECTORY}, {"con", MARK_DIRECTORY}, {"com2", MARK_PLAIN},
                             {"lpt1", MARK_PLAIN},     {"prn", MARK_PLAIN}};
    for (int i = 0; i < int(std::size(entries)); ++i) {
        EXPECT_EQ(readCellName(cellOf(i)), entries[i].name) << screenDump();
        EXPECT_EQ(cellMark(cellOf(i)), entries[i].mark) << entries[i].name << "\n" << screenDump();
    }
    EXPECT_TRUE(std::filesystem::is_empty(targets)) << "a device was opened to draw a cell";
    std::filesystem::remove_all(targets);
}

// "#" sorts before ".", so #DIR comes ahead of the dot entries: these are sorted with the other
// directories and have no fixed place. The hidden file takes up no cell, which leaves cell 5
// empty.
TEST_F(PageFillTest, DirectoriesComeFirstAndHiddenNamesAreNotListed) {
    makeFile("A.TXT");
    makeFile(".hidden");
    makeDirectory("ZDIR");
    makeDirectory("#DIR");
    ASSERT_TRUE(readDirectory());
    ASSERT_EQ(dirTable().directoryCount, 4);
    EXPECT_EQ(readCellName(cellOf(0)), "#DIR");
    EXPECT_EQ(readCellName(cellOf(1)), ".");
    EXPECT_EQ(readCellName(cellOf(2)), "..");
    EXPECT_EQ(readCellName(cellOf(3)), "ZDIR");
    EXPECT_EQ(readCellName(cellOf(4)), "A.TXT");
    EXPECT_TRUE(cellEmpty(cellOf(5)));
}

TEST_F(PageFillTest, SortingOffKeepsTheSearchOrderWithDirectoriesFirst) {
    for (const char* name : {"C.TXT", "A.TXT", "B.TXT", "D"}) makeFile(name);
    makeDirectory("ZZ");
    settings.sortMode = SORT_NONE;
    ASSERT_TRUE(readDirectory());
    // The order of a search depends on the host's file system, so the test takes it from a search
    // of its own instead of naming it. Attribute 0 finds plain files alone, hence four names
    // without ZZ and the dot entries.
    std::vector<std::string> searchOrder;
    dos::FindData found{};
    for (auto status = dos::findFirst("*.*", 0, found); status.ok(); status = dos::findNext(found))
        searchOrder.emplace_back(found.name);
    ASSERT_EQ(searchOrder.size(), 4u);
    EXPECT_EQ(readCellName(cellOf(2)), "ZZ");
    for (size_t i = 0; i < searchOrder.size(); ++i) EXPECT_EQ(readCellName(cellOf(3 + i)), searchOrder[i]);
}

// cycleSortMode changes just the settings; the new order shows after the next reading. The cycle
// runs from alpha to extension to off and back to alpha, and a name without an extension comes
// first in the extension sort.
TEST_F(PageFillTest, ExtensionSortAfterCtrlXAndAlphaAfterTheFullCycle) {
    for (const char* name : {"ABCDEFGH.TXT", "README", "ABCDEFGH.DOC", "A.BAT"}) makeFile(name);
    ASSERT_TRUE(readDirectory());
    cycleSortMode();
    EXPECT_STREQ(sortLabel(), "Extension sort on");
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(readCellName(cellOf(2)), "README");
    EXPECT_EQ(readCellName(cellOf(3)), "A.BAT");
    EXPECT_EQ(readCellName(cellOf(4)), "ABCDEFGH.DOC");
    EXPECT_EQ(readCellName(cellOf(5)), "ABCDEFGH.TXT");
    cycleSortMode();
    EXPECT_STREQ(sortLabel(), "Sorting off ");
    cycleSortMode();
    EXPECT_STREQ(sortLabel(), "Alpha sort on");
    // After a full cycle the alpha sort compares 12 characters, enough for eight, a dot and three.
    // ABCDEFGH.DOC therefore stands before ABCDEFGH.TXT, which the default length does not ensure.
    EXPECT_EQ(settings.sortLength, 12);
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(readCellName(cellOf(2)), "A.BAT");
    EXPECT_EQ(readCellName(cellOf(3)), "ABCDEFGH.DOC");
    EXPECT_EQ(readCellName(cellOf(4)), "ABCDEFGH.TXT");
    EXPECT_EQ(readCellName(cellOf(5)), "README");
}

// The first eight characters are equal, and the default sort looks no further. Such names must
// keep the order in which the search found them, so the sort has to be stable.
TEST_F(PageFillTest, DefaultAlphaKeepsEightByteTwinsInSearchOrder) {
    makeFile("ABCDEFGH.TXT");
    makeFile("ABCDEFGH.DOC");
    std::vector<std::string> searchOrder;
    dos::FindData found{};
    for (auto status = dos::findFirst("*.*", 0, found); status.ok(); status = dos::findNext(found))
        searchOrder.emplace_back(found.name);
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(readCellName(cellOf(2)), searchOrder[0]);
    EXPECT_EQ(readCellName(cellOf(3)), searchOrder[1]);
}

TEST_F(PageFillTest, SortLabelBoxIsClearedByThePageFill) {
    makeFile("A.TXT");
    ASSERT_TRUE(readDirectory());
    cycleSortMode();
    EXPECT_EQ(screenDump().find("Extension sort on"), std::string::npos) << "the sort draws nothing";
    drawSortBox();
    EXPECT_NE(screenDump().find("Extension sort on"), std::string::npos);
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(screenDump().find("Extension sort on"), std::string::npos);
}

// The mask applies to directories too: "." and ".." do not match "*.TXT", so the files start at
// cell 0 and the count is 2. The read helper, which expects two directories, cannot be used here.
TEST_F(PageFillTest, FileMaskNarrowsTheSearch) {
    makeFile("KEEP1.TXT");
    makeFile("KEEP2.TXT");
    makeFile("OTHER.DOC");
    std::snprintf(settings.fileMask, sizeof settings.fileMask, "*.TXT");
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(dirTable().entryCount, 2);
    EXPECT_EQ(readCellName(cellOf(0)), "KEEP1.TXT");
    EXPECT_EQ(readCellName(cellOf(1)), "KEEP2.TXT");
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Adds nothing to its base; it gives the tests of the scan itself a suite name of their own.
class ScanTest : public DirectoryTest {};

// The two dot entries are enough for a successful reading: no rescan is asked for.
TEST_F(ScanTest, DirectoryWithoutFilesListsItsDotEntries) {
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(dirTable().entryCount, 2);
    EXPECT_EQ(dirTable().directoryCount, 2);
    EXPECT_FALSE(loopSignals().rescanRequested);
    EXPECT_TRUE(browserState().searchEnded);
}

TEST_F(ScanTest, UnreadableDirectoryBeepsAndAsksForAScanFromTheStartDrivesRoot) {
    makeDirectory("GONE");
    ASSERT_TRUE(dos::changeDirectory("GONE").ok());
    // The host directory is removed while the DOS layer still has it as the current one, so the
    // reading that follows has nothing to search.
    std::filesystem::remove(dir_ / "GONE");
    auto& headless = static_cast<HeadlessConsole&>(console());
    // Earlier tones are dropped so that a tone found below can come only from the failed reading.
    headless.clearTones();
    startupState().startDrive = dos::currentDrive();
    EXPECT_FALSE(readDirectory());
    EXPECT_TRUE(loopSignals().rescanRequested);
    EXPECT_FALSE(headless.tones().empty());
    const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    ASSERT_TRUE(directory.ok());
    EXPECT_EQ(directory.value, "");
    // The request is answered by the program's loop, which does not run here, so the test takes it
    // back itself.
    loopSignals().rescanRequested = false;
}

// The label box goes up before the search and only a page fill takes it down, so a reading
// that fails leaves it standing, unless a viewing came first; that mark lasts until a fill.
TEST_F(ScanTest, AFailedReadingLeavesTheSortLabelUpUnlessAViewingCameFirst) {
    for (const bool afterViewing : {false, true}) {
        SCOPED_TRACE(afterViewing ? "after a viewing" : "no viewing");
        // The failed reading of the first round has left the test's directory, so the DOS layer is
        // put back there; otherwise changing to GONE would not find it.
        dos::setHostWorkingDirectory(dir_.string());
        dos::resetDosState();
        makeDirectory("GONE");
        ASSERT_TRUE(dos::changeDirectory("GONE").ok());
        std::filesystem::remove(dir_ / "GONE");
        startupState().startDrive = dos::currentDrive();
        sortBoxSuppressed = afterViewing;
        EXPECT_FALSE(readDirectory());
        loopSignals().rescanRequested = false;
        EXPECT_EQ(rowBytes(2).substr(31, 13) == "Alpha sort on", !afterViewing) << screenDump();
        EXPECT_EQ(sortBoxSuppressed, afterViewing) << "no page fill has come yet";
        // This fill clears the box and the suppression mark. It also blanks the screen area for
        // the second round, so a label seen there could not be one left over from the first.
        drawFirstPage();
        EXPECT_FALSE(sortBoxSuppressed);
        EXPECT_EQ(rowBytes(2).substr(29, 23), std::string(23, ' ')) << screenDump();
    }
}

TEST_F(ScanTest, FullTableStopsTheScanAndEveryEntryIsReachable) {
    const int files = static_cast<int>(DIR_TABLE_CAPACITY) + 5;
    // Each stream is a temporary that closes at once, so thousands of files never stay open
    // together.
    for (int i = 0; i < files; ++i) std::ofstream(dir_ / ("F" + std::to_string(i)));
    ASSERT_TRUE(readDirectory());
    ASSERT_EQ(dirTable().entryCount, DIR_TABLE_CAPACITY);
    // With "." and ".." the directory holds 7 entries more than the table: the title says so.
    EXPECT_EQ(dirTable().leftOut, 7u);
    drawTitleLine();
    EXPECT_EQ(rowBytes(0).substr(60, 19), " 7 more not listed ") << screenDump();
    // 65,535 entries are 574 full pages and one of 99.
    int pageDowns = 0;
    // The reading has already drawn the first page, so the test for it must come after a page
    // down. The limit of 1000 ends the loop if the paging never wraps.
    do {
        nextPage();
        ++pageDowns;
        // 574 * 114 = 65,436 entries lie before the last page, which holds the other 99, in cells
        // 0 to 98. The page down after it, number 575, wraps to the first page.
        if (pageDowns == 574) {
            EXPECT_EQ(dirTable().lastCell, cellOf(98));
            EXPECT_EQ(dirTable().shownCount, DIR_TABLE_CAPACITY);
        }
    } while (!browserState().onFirstPage && pageDowns < 1000);
    EXPECT_EQ(pageDowns, 575);
}

// The table holds 65,535 entries: with "." and ".." a directory of 65,533 files fills it
// and leaves nothing out; one file more is left out and the title says so.
TEST_F(ScanTest, AFullTableLeavesNothingOutAndOneMoreEntryIsSaid) {
    // The number is written out instead of taken from DIR_TABLE_CAPACITY, so a change of the
    // table's size makes this test fail.
    constexpr int CAPACITY = 65535;
    for (int i = 0; i < CAPACITY - 2; ++i) std::ofstream(dir_ / ("F" + std::to_string(i)));
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(dirTable().entryCount, size_t(CAPACITY));
    EXPECT_EQ(dirTable().leftOut, 0u);
    drawTitleLine();
    EXPECT_EQ(rowBytes(0).find("more not listed"), std::string::npos) << screenDump();
    // The same directory with one file more is read again: the count of entries stays at the
    // limit, and only leftOut and the title tell of the difference.
    std::ofstream(dir_ / "ONE.MORE");
    ASSERT_TRUE(readDirectory());
    EXPECT_EQ(dirTable().entryCount, size_t(CAPACITY));
    EXPECT_EQ(dirTable().leftOut, 1u);
    drawTitleLine();
    EXPECT_EQ(rowBytes(0).substr(60, 19), " 1 more not listed ") << screenDump();
}

}  // namespace
}  // namespace kd::test
