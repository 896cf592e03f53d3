#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "format/text_stats.h"
#include "platform/dos.h"

namespace kd {
namespace {

FileStats statsOf(const std::string& text) {
    return analyseText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(TextStats, OneOrTwoLinesShowMarginThousandAndLongestOne) {
    for (const std::string text : {"", "hello world\r\n", "first\r\nsecond line here\r\n"}) {
        const FileStats stats = statsOf(text);
        EXPECT_TRUE(stats.hasLeftMargin) << text;
        EXPECT_EQ(shownLeftMargin(stats), 1000) << text;
        EXPECT_EQ(shownLongestLine(stats), 1) << text;
    }
}

TEST(TextStats, TwoSpaceIndentShowsMarginTwo) {
    const FileStats stats = statsOf("  one\r\n  two\r\n  three\r\n  four\r\n");
    EXPECT_TRUE(stats.hasLeftMargin);
    EXPECT_EQ(shownLeftMargin(stats), 2);
}

TEST(TextStats, ALineAtColumnZeroFromTheThirdLineOnMeansNoMargin) {
    EXPECT_FALSE(statsOf("  one\r\n  two\r\nthree\r\n  four\r\n").hasLeftMargin);
    // The second line is never looked at for its start.
    EXPECT_TRUE(statsOf("  one\r\ntwo\r\n  three\r\n  four\r\n").hasLeftMargin);
}

TEST(TextStats, LongestLineIsMeasuredFromTheSecondLineAndShownLessOne) {
    // "abc" ends in CR LF: three characters, shown as 2.
    FileStats stats = statsOf("a very long first line\r\nabc\r\nx\r\n");
    EXPECT_EQ(stats.longestLine, 3);
    EXPECT_EQ(shownLongestLine(stats), 2);
    // The line ending with the last byte read is not measured (the last byte is skipped).
    stats = statsOf("1\r\n22\r\n333333333\n");
    EXPECT_EQ(stats.longestLine, 2);
}

TEST(TextStats, TabEndsTheCountAndIsReported) {
    const FileStats stats = statsOf("first\r\nabcdefgh\tXY\r\nend\r\nz");
    EXPECT_TRUE(stats.hasTabs);
    EXPECT_EQ(stats.longestLine, 3);  // "end" is longer than "XY"
    EXPECT_EQ(statsOf("first\r\nabcdefgh\tXYZW\r\nend\r\nz").longestLine, 4);
}

TEST(TextStats, FormFeedsCountOnlyBeforeTheLastByte) {
    EXPECT_TRUE(statsOf("a\fb").hasFormFeeds);
    EXPECT_FALSE(statsOf("ab\f").hasFormFeeds);
    EXPECT_FALSE(statsOf("abc").hasFormFeeds);
}

TEST(TextStats, LongLinesAreCountedUpTo999Steps) {
    const std::string longLine(1500, 'x');
    const FileStats stats = statsOf("first\n" + longLine + "\nend\n");
    EXPECT_EQ(stats.longestLine, 999);
    EXPECT_EQ(shownLongestLine(stats), 998);
    const FileStats veryLong = statsOf("first\n" + std::string(5000, 'x') + "\n" + longLine + "\nend\n");
    EXPECT_EQ(shownLongestLine(veryLong), 998);
}

TEST(TextStats, BlankOnlyLinesRecordNoMargin) {
    // The third line holds only blanks before its CR: nothing is recorded for it.
    const FileStats stats = statsOf("one\r\n    two\r\n      \r\n    four\r\n    five\r\n");
    EXPECT_EQ(shownLeftMargin(stats), 4);
}

// A UTF-8 file is measured in characters: "é" and "─" are one column each.
TEST(TextStats, AUtf8FileIsMeasuredInCharacters) {
    const std::string line = "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80";  // 7 characters, 12 bytes
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kordane-stats-" + std::to_string(getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "first\n" << line << "\nend\n";
    const dos::DosResult<dos::Handle> handle = dos::openFile(path.string(), dos::OpenMode::read);
    ASSERT_TRUE(handle.ok());
    FileStats stats;
    EXPECT_TRUE(analyseFileStart(handle.value, stats));
    dos::closeFile(handle.value);
    std::filesystem::remove(path);
    EXPECT_EQ(stats.longestLine, 7);
    EXPECT_EQ(statsOf("first\n" + line + "\nend\n").longestLine, 12) << "the same bytes as code page 437";
}

}  // namespace
}  // namespace kd
