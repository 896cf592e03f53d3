/*
 * Checks the exact text, padding included, made from a file's date and time and from a byte count,
 * and that two packed DOS words decode into the stamp behind the date text.
 */
#include <gtest/gtest.h>

#include "browser/file_info.h"

namespace kd {
namespace {

struct StampCase {
    const char* name;
    FileStamp stamp;
    const char* text;
};

TEST(FileStampText, TwelveHourClockAndMonthNames) {
    const StampCase cases[] = {
        {"evening", {25, 12, 1992, 22, 5}, "Dec. 25 1992 10:05 PM"},
        {"morning", {5, 1, 1993, 9, 7}, "Jan.  5 1993  9:07 AM"},
        {"half past noon", {1, 5, 2024, 12, 30}, "May   1 2024 12:30 PM"},
        {"after midnight", {30, 6, 2000, 0, 5}, "June 30 2000 12:05 AM"},
        {"nine thirty-one", {9, 9, 1999, 9, 31}, "Sep.  9 1999  9:31 AM"},
        {"bad month", {9, 13, 1999, 23, 59}, "BOGUS DATE! 11:59 PM"},
        {"month zero", {0, 0, 1980, 0, 0}, "BOGUS DATE! 12:00 AM"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileStampText(c.stamp), c.text) << c.name;
    EXPECT_EQ(fileStampText(cases[0].stamp).size(), 21u);
}

TEST(FileStampText, DecodesThePackedWords) {
    // DOS packs years since 1980 from bit 9, the month from bit 5 and the day below. The low five
    // bits of the time count two-second steps, so 17 is 34 seconds, which the text leaves out.
    const uint16_t date = static_cast<uint16_t>((1992 - 1980) << 9 | 12 << 5 | 25);
    const uint16_t time = static_cast<uint16_t>(22 << 11 | 5 << 5 | 17);
    EXPECT_EQ(fileStampText(decodeFileStamp(date, time)), "Dec. 25 1992 10:05 PM");
    EXPECT_EQ(fileStampText(decodeFileStamp(static_cast<uint16_t>(13 << 5 | 1), 0)), "BOGUS DATE! 12:00 AM");
}

// Up to eight digits are shown plain; beyond that come whole units: 100000000 / 1024 is 97656.25,
// shown as 97656 K. The largest count would be 16777215 T and is capped at 999999.
TEST(ByteFigureText, PlainFiguresAndUnits) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "    0000"},
        {123, "    0123"},
        {10000, "   10000"},
        {1234567, " 1234567"},
        {99999999, "99999999"},
        {100000000, " 97656 K"},
        {1024ull * 1000000, "   976 M"},
        {1234ull << 30, "  1234 G"},
        {5ull << 40, "  5120 G"},
        {~0ull, "999999 T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byteFigureText(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(byteFigureText(c.bytes).size(), 8u) << c.bytes;
    }
}

}  // namespace
}  // namespace kd
