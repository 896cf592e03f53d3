// A second table of the formatter's rules, each case worked out by hand: break points and
// how far back the line is searched, margins too narrow to wrap, tab stops counted from the
// normal left margin, the filter, blank lines in the print modes, trimming, page ends.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/settings.h"
#include "format/box_chars.h"
#include "format/line_formatter.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

struct RuleCase {
    const char* name;
    std::function<void()> configure;
    std::string input;
    std::string expected;
};

// Mode 1, right margin 20, no smart mode: lines short enough to count by hand.
void narrow() {
    settings.printMode = 1;
    settings.rightMargin = 20;
    settings.smartMode = 0;
}

std::string blanks(size_t n) { return std::string(n, ' '); }

std::vector<RuleCase> ruleCases() {
    // Every case starts with a line "x" so that the line under test is not the file's first.
    return {
        // Wrap search: the last break point before the margin wins.
        {"break_before_last_blank", narrow, "x\naaaa bbbb cccc dddd eeee\n",
         "x\r\naaaa bbbb cccc dddd\r\neeee\r\n"},
        {"blank_past_margin_is_consumed", narrow, "x\naaaa bbbb cccc ddddd eeee\n",
         "x\r\naaaa bbbb cccc ddddd\r\neeee\r\n"},
        {"blank_past_margin_then_blanks_kept", narrow, "x\naaaa bbbb cccc ddddd   eeee\n",
         "x\r\naaaa bbbb cccc ddddd\r\n  eeee\r\n"},
        {"blank_past_margin_then_blanks_trimmed", [] { narrow(), settings.trimLeadingSpaces = 1; },
         "x\naaaa bbbb cccc ddddd   eeee\n", "x\r\naaaa bbbb cccc ddddd\r\neeee\r\n"},
        {"break_after_hyphen", narrow, "x\nabcdefgh-ijklmnopqrstu\n", "x\r\nabcdefgh-\r\nijklmnopqrstu\r\n"},
        {"break_after_period", narrow, "x\nabcdefgh.ijklmnopqrstu\n", "x\r\nabcdefgh.\r\nijklmnopqrstu\r\n"},
        {"break_after_underscore", narrow, "x\nabcdefgh_ijklmnopqrstu\n",
         "x\r\nabcdefgh_\r\nijklmnopqrstu\r\n"},
        {"break_after_brace", narrow, "x\nabcdefgh{ijklmnopqrstu\n", "x\r\nabcdefgh{\r\nijklmnopqrstu\r\n"},
        {"break_after_tilde", narrow, "x\nabcdefgh~ijklmnopqrstu\n", "x\r\nabcdefgh~\r\nijklmnopqrstu\r\n"},
        {"no_break_after_z", narrow, "x\nabcdefghzijklmnopqrstu\n", "x\r\nabcdefghzijklmnopqrs\r\ntu\r\n"},
        {"no_break_after_slash_or_colon", narrow, "x\nabc/efgh:ijklmnopqrstu\n",
         "x\r\nabc/efgh:ijklmnopqrs\r\ntu\r\n"},
        {"break_after_high_byte_translated", [] { narrow(), settings.boxGraphics = 1; },
         "x\nabcdefgh" + bytesOf({130}) + "ijklmnopqrstu\n", "x\r\nabcdefgh#\r\nijklmnopqrstu\r\n"},
        {"break_after_high_byte_untranslated", narrow, "x\nabcdefgh" + bytesOf({196}) + "ijklmnopqrstu\n",
         "x\r\nabcdefgh" + bytesOf({196}) + "\r\nijklmnopqrstu\r\n"},
        // The tab stands at 9 and fills 9-16; "n" reaches 21. The tab is consumed.
        {"break_before_tab", narrow, "x\nabcdefgh\tjklmnopqrstuvw\n", "x\r\nabcdefgh\r\njklmnopqrstuvw\r\n"},
        // At most R - L - 1 = 19 steps back: a comma at position 1 is out of reach, one at 2
        // is not.
        {"break_point_at_first_position_out_of_reach", narrow, "x\n," + std::string(19, 'b') + "X\n",
         "x\r\n," + std::string(19, 'b') + "\r\nX\r\n"},
        {"break_point_at_second_position_in_reach", narrow, "x\na," + std::string(18, 'b') + "X\n",
         "x\r\na,\r\n" + std::string(18, 'b') + "X\r\n"},
        // A line feed joined by line-feed strip is a break point after which the line ends:
        // its blank stays at the end of the line.
        {"break_after_joined_line_feed", [] { narrow(), settings.linefeedStrip = 1; },
         "x\n\n" + std::string(18, 'a') + "\nbbbb\n\n",
         "x\r\n\r\n" + std::string(18, 'a') + " \r\nbbbb\r\n\r\n"},
        {"smart_mode_joins_after_blank_wrap", [] { narrow(), settings.smartMode = 1; },
         "x\naaaa bbbb cccc ddddd eeee\nnext\nlast\n", "x\r\naaaa bbbb cccc ddddd\r\neeee next\r\nlast\r\n"},
        // Below 20 the right margin has no effect.
        {"margin_19_never_wraps", [] { narrow(), settings.rightMargin = 19; },
         "x\n" + std::string(30, 'a') + "\n", "x\r\n" + std::string(30, 'a') + "\r\n"},
        {"margin_20_wraps", narrow, "x\n" + std::string(30, 'a') + "\n",
         "x\r\n" + std::string(20, 'a') + "\r\n" + std::string(10, 'a') + "\r\n"},
        {"numbers_make_margin_25_too_narrow",
         [] { narrow(), settings.rightMargin = 25, settings.lineNumbers = 1; },
         "ab\n" + std::string(30, 'c') + "\n",
         "\r\n    1 ab\r\n    2 " + std::string(30, 'c') + "\r\n    3 "},
        {"numbers_leave_margin_26_at_20",
         [] { narrow(), settings.rightMargin = 26, settings.lineNumbers = 1; },
         "ab\n" + std::string(25, 'c') + "\n",
         "\r\n    1 ab\r\n    2 " + std::string(20, 'c') + "\r\n    3 ccccc\r\n    4 "},
        {"numbered_first_line_holds_75",
         [] { narrow(), settings.rightMargin = 80, settings.lineNumbers = 1; }, std::string(80, 'z') + "\n",
         "\r\n    1 " + std::string(75, 'z') + "\r\n    2 zzzzz\r\n    3 "},
        {"left_margin_first_line_holds_r_minus_l_plus_1", [] { narrow(), settings.leftMargin = 4; },
         std::string(30, 'q') + "\n",
         "\r\n    " + std::string(17, 'q') + "\r\n    " + std::string(13, 'q') + "\r\n    "},
        // Tab stops count from leftMargin even when the compressed margins are in force.
        {"tab_stops_from_left_margin_when_compressed",
         [] {
             settings.printMode = 1;
             settings.compressOn = 1;
             settings.compressLeftMargin = 0;
             settings.leftMargin = 4;
         },
         "\ta\n\tb\n", blanks(9) + "a\r\n" + blanks(4) + "b\r\n"},
        {"tab_stops_with_compressed_left_margin",
         [] {
             settings.printMode = 1;
             settings.compressOn = 1;
             settings.compressLeftMargin = 2;
         },
         "\ta\n\tb\n", "\r\n" + blanks(2 + 7) + "a\r\n" + blanks(2 + 6) + "b\r\n  "},
        {"tab_stops_from_left_margin", [] { settings.printMode = 1, settings.leftMargin = 3; },
         "\ta\nab\tc\n", "\r\n" + blanks(3 + 9) + "a\r\n" + blanks(3) + "ab" + blanks(6) + "c\r\n   "},
        {"trailing_tab_removed", [] { settings.printMode = 1; }, "x\nab\t\ncd\n", "x\r\nab\r\ncd\r\n"},
        // The filter drops every control byte but tab, line feed and form feed.
        {"filter_drops_control_bytes", [] { settings.printMode = 1, settings.filterOn = 1; },
         bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 11, 14, 15, 16, 26, 27, 31, 0, 'x', 10}), "x\r\n"},
        {"filter_keeps_form_feed_in_mode_0", [] { settings.printMode = 0, settings.filterOn = 1; }, "a\fb\n",
         "a\f\r\nb\r\n"},
        {"filter_keeps_tab", [] { settings.printMode = 1, settings.filterOn = 1; }, "x\n\ty\n",
         "x\r\n" + blanks(8) + "y\r\n"},
        // Without the filter a control byte is a character: it ends a run of blank lines.
        {"control_byte_is_text_mode_3", [] { settings.printMode = 3; }, "a\n\n\x01\n\nb\n",
         "a\r\n\x01\r\nb\r\n"},
        {"blank_only_lines_count_as_text_mode_2", [] { settings.printMode = 2; }, "a\n\n \n\nb\n",
         "a\r\n\r\n\r\n\r\nb\r\n"},
        {"mode_2_four_empty_lines", [] { settings.printMode = 2; }, "a\n\n\n\n\nb\n", "a\r\n\r\nb\r\n"},
        {"strip_two_empty_lines_mode_0", [] { settings.printMode = 0, settings.linefeedStrip = 1; },
         "a\n\n\nb\n", "a\r\n\r\n\r\n\r\nb "},
        {"strip_two_empty_lines_mode_3", [] { settings.printMode = 3, settings.linefeedStrip = 1; },
         "a\n\n\nb\n", "a\r\n\r\nb "},
        // Each joining line feed removes up to R trailing blanks, so a run of them can go
        // further back than R: 9 blanks lose 4 (and gain the joined one) at every line feed.
        {"joined_line_feeds_remove_blanks_past_r",
         [] { settings.printMode = 1, settings.linefeedStrip = 1, settings.rightMargin = 4; },
         blanks(9) + "\n \n \nx\n", "  x "},
        {"tab_then_joined_line_feeds_mode_2",
         [] {
             settings.printMode = 2, settings.linefeedStrip = 1, settings.trimLeadingSpaces = 1;
             settings.rightMargin = 4;
         },
         "\t\n\n", "  \r\n\r\n"},
        {"strip_joins_without_leading_blanks",
         [] { settings.printMode = 1, settings.linefeedStrip = 1, settings.trimLeadingSpaces = 1; },
         "aa\n   bb\n\ncc\n", "aa bb\r\n\r\ncc "},
        // Leading blanks: trimming skips at most R - 1 of them.
        {"trim_skips_at_most_r_minus_1", [] { narrow(), settings.trimLeadingSpaces = 1; },
         "x\n" + blanks(25) + "y\n", "x\r\n" + blanks(6) + "y\r\n"},
        {"form_feed_without_page_lengths_ends_the_line",
         [] { settings.printMode = 0, settings.printLines = 0; }, "a\fb\n", "a\r\nb\r\n"},
        {"carriage_return_inside_a_word_dropped", [] { settings.printMode = 1; }, "a\rb\r\r\nc\xff\n",
         "ab\r\nc\r\n"},
    };
}

// The print state back at its start, with the test's sink and host, for a second run.
class RestartingTest : public PrintTest {
protected:
    void restart() {
        resetPrintState();
        setOutputSink(&sink);
        setPrintHost(&host);
        sink = MemorySink{};
        host = ScriptedHost{};
    }
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleCases : public RestartingTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCases, PrintTheBytesTheRulesGive) {
    const RuleCase& c = GetParam();
    c.configure();
    EXPECT_EQ(visible(formatCopy(c.input)), visible(c.expected));
}

TEST_P(RuleCases, ChunkSizeDoesNotChangeTheBytes) {
    const RuleCase& c = GetParam();
    c.configure();
    for (size_t chunk : {1u, 2u, 3u, 7u}) {
        restart();
        EXPECT_EQ(visible(formatCopy(c.input, CopyOptions{.chunkSize = chunk})), visible(c.expected))
            << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RuleCases, ::testing::ValuesIn(ruleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The twelve families of the box translation, written out from the table of slots.
TEST(BoxTranslation, EveryByteFromTheTableGoesToItsSlot) {
    resetSettings();
    settings.boxGraphics = 1;
    std::memcpy(settings.userBoxChars, "ABCDEFGHIJKL", 12);
    const std::vector<std::pair<char, std::vector<int>>> slots = {
        {'A', {218, 213, 201, 214}}, {'B', {191, 184, 187, 183}}, {'C', {192, 212, 200, 211}},
        {'D', {217, 190, 188, 189}}, {'E', {197, 216, 206, 215}}, {'F', {179, 186}},
        {'G', {196, 205}},           {'H', {195, 198, 204, 199}}, {'I', {180, 181, 185, 182}},
        {'J', {194, 209, 203, 210}}, {'K', {193, 207, 202, 208}},
    };
    std::string expected(256, 'L');
    for (int byte = 0; byte < 127; ++byte) expected[size_t(byte)] = char(byte);
    for (const auto& [slot, bytes] : slots)
        for (int byte : bytes) expected[size_t(byte)] = slot;
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(char(translateBoxChar(uint8_t(byte))), expected[size_t(byte)]) << "byte " << byte;
}

class RulePages : public RestartingTest {
protected:
    static std::string lines(int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i) text += "L" + std::to_string(i) + "\n";
        return text;
    }
};

// A form feed of the text in mode 0 starts a new count: the next page end (a marker only)
// comes after 66 more lines.
TEST_F(RulePages, ModeZeroFormFeedRestartsThePageCount) {
    settings.printMode = 0;
    const std::string out = formatCopy("a\f" + lines(1, 66));
    EXPECT_EQ(visible(out.substr(0, 6)), visible("a\f\r\nL1"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 1);
    EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2, 3}));

    restart();
    formatCopy("a\f" + lines(1, 65));
    EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2}));
}

// The end of a file: a final form feed only when the page holds something since its end.
TEST_F(RulePages, FinalFormFeedOnlyAfterTextSinceThePageEnd) {
    settings.printMode = 1;
    settings.printLines = 3;
    EXPECT_EQ(visible(formatCopy("a\nb\nc\n", CopyOptions{.jobEnd = true})),
              visible("a\r\nb\f\r\nc\r\n\r\f"));
    restart();
    // Blanks after the page end leave it just ended.
    EXPECT_EQ(visible(formatCopy("a\nb\n  \n", CopyOptions{.jobEnd = true})), visible("a\r\nb\f\r\n\r\n\r"));

    // A file whose last byte is a form feed: mode 0 ends the page with it, so no final form
    // feed follows; modes 1 to 3 drop it, so the final form feed ejects the last page.
    const struct {
        uint8_t mode;
        const char* expected;
    } endsInFormFeed[] = {
        {0, "a\r\nb\f\r\n\r"},
        {1, "a\r\nb\r\f"},
        {2, "a\r\nb\r\f"},
        {3, "a\r\nb\r\f"},
    };
    for (const auto& c : endsInFormFeed) {
        restart();
        settings.printMode = c.mode;
        settings.printLines = 3;
        EXPECT_EQ(visible(formatCopy("a\nb\f", CopyOptions{.jobEnd = true})), visible(c.expected))
            << "mode " << int(c.mode);
    }
}

// Printing page 2 of a numbered file gives the page 2 of the full printout: the same lines
// with the same numbers.
TEST_F(RulePages, PageRangeWithLineNumbersPrintsThePageOfTheFullPrintout) {
    settings.printMode = 1;
    settings.printLines = 10;
    settings.lineNumbers = 1;
    const std::string text = lines(1, 40);
    // Full printout: an empty line, then L1 (number 1) to L8 on page 1 (its count starts
    // at 1 and the empty line is one), L9 to L18 on page 2.
    std::string page2 = "\r\n";
    for (int i = 9; i <= 18; ++i)
        page2 += std::string(i < 10 ? "    " : "   ") + std::to_string(i) + " L" + std::to_string(i) +
                 (i == 18 ? "\f\r\n" : "\r\n");
    page2 += "   19 ";
    const std::string full = formatCopy(text);
    const size_t firstFeed = full.find('\f');
    ASSERT_NE(firstFeed, std::string::npos);
    EXPECT_EQ(visible(full.substr(firstFeed + 1, page2.size())), visible(page2));

    restart();
    PrintJob& job = printJobState();
    job.pageRangeSet = true;
    job.firstPage = 2;
    job.lastPage = 2;
    job.skippingPages = true;
    EXPECT_EQ(visible(formatCopy(text)), visible(page2));
}

// The same with a left margin: the file's first line end is made on skipped pages too.
TEST_F(RulePages, PageRangeWithLeftMarginPrintsThePageOfTheFullPrintout) {
    settings.printMode = 1;
    settings.printLines = 5;
    settings.leftMargin = 2;
    // Page 1: the empty line and L1 to L3; page 2: L4 to L8.
    const std::string page2 = "\r\n  L4\r\n  L5\r\n  L6\r\n  L7\r\n  L8\f\r\n  ";
    PrintJob& job = printJobState();
    job.pageRangeSet = true;
    job.firstPage = 2;
    job.lastPage = 2;
    job.skippingPages = true;
    EXPECT_EQ(visible(formatCopy(lines(1, 20))), visible(page2));
}

// Leading blanks the file's measured margin accounts for are skipped, when it is below R.
TEST_F(RulePages, DeleteLeftMarginSkipsTheMeasuredWidth) {
    settings.printMode = 1;
    settings.deleteLeftMargin = 1;
    FormatterState& f = printJobState().formatter;
    f.hasLeftMargin = true;
    f.leftMarginWidth = 4;
    EXPECT_EQ(visible(formatCopy("x\n      y\n\t\tz\n")), visible("x\r\n  y\r\nz\r\n"));
    restart();
    settings.printMode = 1;
    f.hasLeftMargin = true;
    f.leftMarginWidth = 80;
    EXPECT_EQ(visible(formatCopy("x\n      y\n")), visible("x\r\n      y\r\n"));
}

}  // namespace
}  // namespace kd::test
