// The page header's six lines, byte for byte.
#include <string>
#include <vector>

#include "core/settings.h"
#include "format/page_header.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

// Compares the printed page header with a copy drawn by hand. Each case pairs two stamps, the
// current time and the file's, with the 22 characters that each should give, and expectedLines
// sets those between the box characters. putPageHeader only stages its bytes, so they are flushed
// before the written output is split at its line ends and compared line by line. Further tests
// cover box translation, the name field, the decoding of packed file stamps and the padding of
// numbers.
struct HeaderCase {
    const char* name;
    HeaderStamp now;
    HeaderStamp file;
    const char* nowText;  // date and time fields, 22 characters
    const char* fileText;
};

const std::vector<HeaderCase>& headerCases() {
    // Hours 0 and 12 both print as 12, with AM and PM, and 23:45 becomes 11:45 PM. Month 13
    // replaces the whole date with BOGUS DATE while month 0 leaves only the month's name blank; in
    // both the time is still printed and the field keeps its 22 characters.
    static const std::vector<HeaderCase> cases = {
        {"noon_and_morning",
         {2026, 12, 20, 12, 0},
         {1994, 3, 5, 9, 7},
         "Dec. 20 2026  12:00 PM",
         "Mar.  5 1994   9:07 AM"},
        {"midnight_and_evening",
         {2001, 1, 1, 0, 0},
         {2001, 12, 30, 23, 45},
         "Jan.  1 2001  12:00 AM",
         "Dec. 30 2001  11:45 PM"},
        {"ten_past_one_minute",
         {1999, 5, 9, 10, 1},
         {2050, 6, 15, 13, 59},
         "May   9 1999  10:01 AM",
         "June 15 2050   1:59 PM"},
        {"month_thirteen",
         {2024, 7, 4, 1, 30},
         {1990, 13, 2, 18, 5},
         "July  4 2024   1:30 AM",
         "BOGUS DATE     6:05 PM"},
        {"month_zero",
         {2024, 8, 31, 11, 59},
         {1985, 0, 12, 0, 9},
         "Aug. 31 2024  11:59 AM",
         "     12 1985  12:09 AM"},
    };
    return cases;
}

// The header as it is drawn, written out from its six lines.
std::vector<std::string> expectedLines(const std::string& name, const HeaderCase& c) {
    std::string paddedName = name;
    // The name line is 18 characters of box and label, 59 of name and the closing edge: 78 in all.
    // The date line comes to the same 78 as 18 + 22 + 15 + 22 + 1.
    paddedName.resize(59, ' ');
    return {
        cp437(
            "┌" +
            [] {
                // A box character takes several bytes in the source text, so it cannot be repeated
                // with the string constructor that takes a count and a char.
                std::string s;
                for (int i = 0; i < 15; ++i) s += "─";
                return s;
            }() +
            "┬" +
            [] {
                std::string s;
                for (int i = 0; i < 60; ++i) s += "─";
                return s;
            }() +
            "┐"),
        cp437("│ Filename:     │ ") + paddedName + cp437("│"),
        cp437("├───────────────┼─────────────────────────┬──────────┬───────────────────────┤"),
        cp437("│ Current date: │ ") + c.nowText + cp437("  │File Date:│ ") + c.fileText + cp437("│"),
        cp437("└───────────────┴─────────────────────────┴──────────┴───────────────────────┘"),
        "",
    };
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t from = 0;
    // Two line ends in a row give an empty string, which is how the header's empty sixth line is
    // counted.
    for (size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(bytes.substr(from, at - from));
    // Holds only if the text ends with a line end; otherwise the bytes left over would go
    // unnoticed.
    EXPECT_EQ(from, bytes.size()) << "bytes after the last line end";
    return lines;
}

class PageHeader : public PrintTest, public ::testing::WithParamInterface<HeaderCase> {
protected:
    std::string header(const char* name, const HeaderCase& c) {
        putPageHeader(name, c.now, c.file);
        // Without this flush the staged end of the header would be missing from the written bytes.
        flushCodeBuffer();
        return written();
    }
};

TEST_P(PageHeader, SixLinesOf78Characters) {
    const HeaderCase& c = GetParam();
    const std::vector<std::string> lines = splitLines(header("readme.txt", c));
    const std::vector<std::string> expected = expectedLines("readme.txt", c);
    ASSERT_EQ(lines.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(visible(lines[i]), visible(expected[i])) << "line " << i + 1;
        EXPECT_EQ(lines[i].size(), i == 5 ? 0u : 78u) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Stamps, PageHeader, ::testing::ValuesIn(headerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class HeaderFields : public PrintTest {};

TEST_F(HeaderFields, BoxCharactersTranslatedButNotTheName) {
    settings.boxGraphics = 1;
    // The name contains a box character itself: it must come out unchanged while the frame around
    // it turns into plus signs, dashes and bars.
    putPageHeader(cp437("é┌x").c_str(), headerCases()[0].now, headerCases()[0].file);
    flushCodeBuffer();
    const std::vector<std::string> lines = splitLines(written());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "+" + std::string(15, '-') + "+" + std::string(60, '-') + "+");
    EXPECT_EQ(lines[1], "| Filename:     | " + cp437("é┌x") + std::string(56, ' ') + "|");
    EXPECT_EQ(lines[2], "+" + std::string(15, '-') + "+" + std::string(25, '-') + "+" + std::string(10, '-') +
                            "+" + std::string(23, '-') + "+");
}

// The name is a file's real name or the path typed for it, case kept: the field takes 59
// characters, and a longer name shows its start and its end around "...".
TEST_F(HeaderFields, NamesFillTheFieldAndLongerOnesAreCutVisibly) {
    struct Case {
        std::string name;
        std::string field;  // the 59 characters of line 2 after "│ Filename:     │ "
    };
    const std::string fifty = std::string(50, 'n');
    // A cut name keeps 28 characters at each end, and with the three dots fills the field: 28 + 3
    // + 28 = 59. "docs/" and 23 letters make the first 28; 12 letters and the 16 of
    // "-long-report.txt" make the last. The tab in the fourth name is dropped before the cut, so
    // its start is "ab" and 26 letters.
    for (const Case& c : {
             Case{"README.TXT", "README.TXT" + std::string(49, ' ')},
             {"Meeting notes, 3 March.txt", "Meeting notes, 3 March.txt" + std::string(33, ' ')},
             {fifty + "-full.txt", fifty + "-full.txt"},  // 59 exactly
             {"a\tb" + std::string(70, 'c'), "ab" + std::string(26, 'c') + "..." + std::string(28, 'c')},
             {"docs/" + fifty + "-long-report.txt",
              "docs/" + std::string(23, 'n') + "..." + std::string(12, 'n') + "-long-report.txt"},
         }) {
        // The sink collects everything written, so it is emptied to leave only this name's header
        // in it.
        sink.bytes.clear();
        putPageHeader(c.name.c_str(), headerCases()[0].now, headerCases()[0].file);
        flushCodeBuffer();
        const std::vector<std::string> lines = splitLines(written());
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], cp437("│ Filename:     │ ") + c.field + cp437("│")) << c.name;
        EXPECT_EQ(lines[1].size(), cp437("│ Filename:     │ ").size() + 59 + 1);
    }
}

TEST_F(HeaderFields, FileStampsDecodeTheFullFields) {
    // The year is counted from 1980 in the top seven bits, so 70 is 2050. It also sets the highest
    // bit of the 16-bit date, which shows that the date is not read as a signed number. In the
    // time, the hour starts at bit 11 and the minutes at bit 5.
    const HeaderStamp late = decodeFileStamp(
        dos::PackedStamp{uint16_t((70 << 9) | (6 << 5) | 15), uint16_t((10 << 11) | (1 << 5))});
    EXPECT_EQ(late.year, 2050);
    EXPECT_EQ(late.month, 6);
    EXPECT_EQ(late.day, 15);
    EXPECT_EQ(late.hour, 10);
    EXPECT_EQ(late.minute, 1);
}

TEST_F(HeaderFields, NumbersBlankOrKeepTheirLeadingZeros) {
    putHeaderNumber(5, 2, LeadingZeros::blank);
    putHeaderNumber(5, 2, LeadingZeros::keep);
    putHeaderNumber(0, 2, LeadingZeros::blank);
    putHeaderNumber(50, 4, LeadingZeros::keep);
    flushCodeBuffer();
    // The four numbers in turn are " 5", "05", " 0" and "0050": blanking leaves the last digit, so
    // zero still prints as 0.
    EXPECT_EQ(written(), " 505 00050");
}

}  // namespace
}  // namespace kd::test
