// Byte-exact cases of the line formatter: input bytes and settings in, printed bytes out.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

// Numbered lines "Lnnn" joined by line feeds.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        // Eight bytes hold the L, up to five digits, the line feed and the terminating zero. With
        // more digits snprintf would cut the text and the line feed would be lost first.
        char line[8];
        std::snprintf(line, sizeof line, "L%03d\n", i);
        text += line;
    }
    return text;
}

// The same text as one line of numberedLines but without its line feed, so that the page tests can
// put a form feed between a line's text and its line end.
std::string lineText(int i) {
    char line[8];
    std::snprintf(line, sizeof line, "L%03d", i);
    return line;
}

// Fourteen six-letter words and " ab": a line of 100 characters.
std::string hundredCharacterLine() {
    std::string line;
    // Counting from 10 keeps each number at two digits, so every word has six characters: 14 * 6 +
    // 13 blanks is 97, and " ab" makes 100.
    for (int i = 0; i < 14; ++i) {
        if (i) line += ' ';
        line += "word" + std::to_string(10 + i);
    }
    return line + " ab";
}

// Both ends are included, and the words match those of hundredCharacterLine. Words 0 to 10 take 11
// * 6 + 10 blanks = 76 characters; words 11 to 13 take 20.
std::string wordsFrom(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        if (i != first) text += ' ';
        text += "word" + std::to_string(10 + i);
    }
    return text;
}

// One row of the table. The settings are changed by a function and not stored as values because
// the rows are built before the tests run, while the change has to take place inside the row's own
// test. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct FormatCase {
    const char* name;
    std::function<void()> configure;
    std::string input;
    std::string expected;
};

// Each row calls this first and then sets whatever else it needs.
void mode(int m) { settings.printMode = uint8_t(m); }

std::vector<FormatCase> formatCases() {
    const std::string hundred = hundredCharacterLine();
    // One more word would end at 76 + 1 + 6 = 83, past the margin of 80, so the break falls here.
    // What is left is 23 characters: smart mode joins the following line to it, and without smart
    // mode it stays a line of its own.
    const std::string firstWords = wordsFrom(0, 10);  // ends at print position 76
    // Wrapping rows mostly start with a short "x" line, because the first line of a text takes 81
    // characters and later ones 80. A line number takes six positions, which leaves 74 for text.
    // Of three empty lines in a row, modes 0 and 1 print three, mode 2 prints one and mode 3 none;
    // a line of blanks counts as text and ends such a run. A tab at the start of a line gives
    // eight blanks, but after seven characters it gives nine, up to position 16.
    std::vector<FormatCase> cases = {
        {"abc_cr_lf_mode1", [] { mode(1); }, "abc\r\n", "abc\r\n"},
        {"three_empty_lines_mode0", [] { mode(0); }, "one\n\n\n\ntwo\n", "one\r\n\r\n\r\n\r\ntwo\r\n"},
        {"three_empty_lines_mode1", [] { mode(1); }, "one\n\n\n\ntwo\n", "one\r\n\r\n\r\n\r\ntwo\r\n"},
        {"three_empty_lines_mode2", [] { mode(2); }, "one\n\n\n\ntwo\n", "one\r\n\r\ntwo\r\n"},
        {"three_empty_lines_mode3", [] { mode(3); }, "one\n\n\n\ntwo\n", "one\r\ntwo\r\n"},
        {"blank_only_line_counts_as_text_mode3", [] { mode(3); }, "one\n   \n\ntwo\n", "one\r\n\r\ntwo\r\n"},
        {"paragraphs_strip_mode0", [] { mode(0), settings.linefeedStrip = 1; }, "aa bb\ncc\n\ndd\nee\n",
         "aa bb cc\r\n\r\ndd ee "},
        {"paragraphs_strip_mode1", [] { mode(1), settings.linefeedStrip = 1; }, "aa bb\ncc\n\ndd\nee\n",
         "aa bb cc\r\n\r\ndd ee "},
        {"paragraphs_strip_mode2", [] { mode(2), settings.linefeedStrip = 1; }, "aa bb\ncc\n\ndd\nee\n",
         "aa bb cc\r\n\r\ndd ee "},
        {"paragraphs_strip_mode3", [] { mode(3), settings.linefeedStrip = 1; }, "aa bb\ncc\n\ndd\nee\n",
         "aa bb cc\r\ndd ee "},
        {"strip_two_empty_lines_mode1", [] { mode(1), settings.linefeedStrip = 1; }, "a\n\n\nb\n",
         "a\r\n\r\n\r\n\r\nb "},
        {"strip_two_empty_lines_mode2", [] { mode(2), settings.linefeedStrip = 1; }, "a\n\n\nb\n",
         "a\r\n\r\n\r\nb "},
        {"form_feed_mode0", [] { mode(0); }, "a\fb\n", "a\f\r\nb\r\n"},
        {"form_feed_mode1_dropped", [] { mode(1); }, "a\fb\n", "ab\r\n"},
        {"hundred_characters_smart", [] { mode(1); }, "x\n" + hundred + "\nnext\n",
         "x\r\n" + firstWords + "\r\n" + wordsFrom(11, 13) + " ab next\r\n"},
        {"hundred_characters_not_smart", [] { mode(1), settings.smartMode = 0; },
         "x\n" + hundred + "\nnext\n", "x\r\n" + firstWords + "\r\n" + wordsFrom(11, 13) + " ab\r\nnext\r\n"},
        {"break_after_comma", [] { mode(1), settings.smartMode = 0; },
         "x\n" + std::string(74, 'a') + " one,two\n", "x\r\n" + std::string(74, 'a') + " one,\r\ntwo\r\n"},
        {"no_break_point_cut_at_margin", [] { mode(1), settings.smartMode = 0; },
         "x\n" + std::string(100, '='), "x\r\n" + std::string(80, '=') + "\r\n" + std::string(20, '=')},
        {"first_line_holds_one_more", [] { mode(1), settings.smartMode = 0; }, std::string(90, 'q') + "\n",
         std::string(81, 'q') + "\r\n" + std::string(9, 'q') + "\r\n"},
        {"line_numbers_move_margin", [] { mode(1), settings.lineNumbers = 1, settings.smartMode = 0; },
         "abc\n" + std::string(80, 'b') + "\n",
         "\r\n    1 abc\r\n    2 " + std::string(74, 'b') + "\r\n    3 " + std::string(6, 'b') +
             "\r\n    4 "},
        {"left_margin_first_line", [] { mode(1), settings.leftMargin = 4; }, "ab\ncd\n",
         "\r\n    ab\r\n    cd\r\n    "},
        {"box_bytes_translated", [] { mode(1), settings.boxGraphics = 1; }, bytesOf({218, 196, 191, 130, 10}),
         "+-+#\r\n"},
        {"box_bytes_untranslated", [] { mode(1); }, bytesOf({218, 196, 191, 130, 10}),
         bytesOf({218, 196, 191, 130, 13, 10})},
        {"tab_at_line_start", [] { mode(1); }, "x\n\ty\n", "x\r\n" + std::string(8, ' ') + "y\r\n"},
        {"tab_at_stop_eight_is_nine_blanks", [] { mode(1); }, "x\n1234567\ty\n",
         "x\r\n1234567" + std::string(9, ' ') + "y\r\n"},
        {"filter_drops_escape", [] { mode(1), settings.filterOn = 1; }, "a\x1b[1mb\n", "a[1mb\r\n"},
        {"escape_kept_without_filter", [] { mode(1); }, "a\x1b[1mb\n", "a\x1b[1mb\r\n"},
        {"carriage_return_and_255_dropped", [] { mode(1); },
         "a\r\xff"
         "b\r\n",
         "ab\r\n"},
        {"trailing_blanks_removed", [] { mode(1); }, "ab   \ncd\n", "ab\r\ncd\r\n"},
        {"trailing_blanks_kept_with_margin", [] { mode(1), settings.leftMargin = 2; }, "ab  \n",
         "\r\n  ab  \r\n  "},
        {"trim_leading_spaces", [] { mode(1), settings.trimLeadingSpaces = 1; }, "a\n   b\n \tc\n",
         "a\r\nb\r\nc\r\n"},
        {"empty_numbered_lines_mode3", [] { mode(3), settings.lineNumbers = 1; }, "a\n\n\nb\n",
         "\r\n    1 a\r\n    2 b\r\n    3 "},
    };
    return cases;
}

class FormatterCases : public PrintTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatterCases, PrintsTheExpectedBytes) {
    const FormatCase& c = GetParam();
    // The row's settings must be in place before formatCopy, which formats under whatever settings
    // hold at that moment.
    c.configure();
    const std::string out = formatCopy(c.input);
    EXPECT_EQ(visible(out), visible(c.expected));
}

// The last argument names each test after its row, so a failure shows the row's name and not its
// index.
INSTANTIATE_TEST_SUITE_P(Table, FormatterCases, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class Pages : public PrintTest {};

TEST_F(Pages, FirstFormFeedAfter57LinesThenEvery58) {
    settings.printMode = 1;
    const std::string out = formatCopy(numberedLines(200));
    std::string expected;
    for (int i = 1; i <= 200; ++i) {
        expected += lineText(i);
        if (i == 57 || i == 115 || i == 173) expected += '\f';
        expected += "\r\n";
    }
    EXPECT_EQ(visible(out), visible(expected));
    // Each page end reports the number of the page that begins there, so page 1 is not in the
    // list.
    EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2, 3, 4}));
}

TEST_F(Pages, ModeZeroCountsPagesWithMarkersThatAreNeverWritten) {
    settings.printMode = 0;
    const std::string out = formatCopy(numberedLines(140));
    std::string expected;
    for (int i = 1; i <= 140; ++i) expected += lineText(i) + "\r\n";
    EXPECT_EQ(visible(out), visible(expected));
    // A page every 66 lines, the first one line short.
    EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2, 3}));
}

TEST_F(Pages, PageRangeThreeToFour) {
    settings.printMode = 1;
    PrintJob& job = printJobState();
    job.pageRangeSet = true;
    job.firstPage = 3;
    job.lastPage = 4;
    // A range that starts after page 1 has to begin in the skipping state, and all the range
    // fields must be set before formatting starts.
    job.skippingPages = true;
    const std::string out = formatCopy(numberedLines(300));
    std::string expected = "\r\n";
    for (int i = 116; i <= 231; ++i) {
        expected += lineText(i);
        if (i == 173 || i == 231) expected += '\f';
        expected += "\r\n";
    }
    EXPECT_EQ(visible(out), visible(expected));
    EXPECT_TRUE(job.pastLastPage);
}

TEST_F(Pages, PageRangeWithHeaderCountsTheHeaderOnTheFirstPagePrinted) {
    settings.printMode = 1;
    settings.headerOff = 0;
    PrintJob& job = printJobState();
    job.pageRangeSet = true;
    job.firstPage = 2;
    job.lastPage = 2;
    job.skippingPages = true;
    const std::string out = formatCopy(numberedLines(200), CopyOptions{.header = true});
    // Page 1 holds 52 lines after the header's 6; page 2 starts with line 53 and, counted
    // from 5 for the header standing above it, ends after 53 more lines.
    std::string expected = "\r\n";
    for (int i = 53; i <= 105; ++i) expected += lineText(i) + (i == 105 ? "\f\r\n" : "\r\n");
    // Five header lines of 78 characters with their line ends make 400 bytes and the empty sixth
    // adds 2, so reaching 480 also takes text after the header.
    ASSERT_GE(out.size(), 6u * 80u);
    const size_t headerEnd = out.find("\r\n\r\n") + 4;
    EXPECT_EQ(visible(out.substr(headerEnd)), visible(expected));
}

TEST_F(Pages, NoPageEverEndsWithPrintLinesZero) {
    settings.printMode = 1;
    settings.printLines = 0;
    // At 58 lines a page this text would pass five page ends. Mode 1 also drops form feeds found
    // in the input, so the two at the end must leave no trace either.
    const std::string out = formatCopy(numberedLines(300) + "\f\f");
    EXPECT_EQ(out.find('\f'), std::string::npos);
    EXPECT_TRUE(host.pagesShown.empty());
}

TEST_F(Pages, UserFormFeedCodeEndsEveryPage) {
    settings.printMode = 1;
    settings.printLines = 3;
    PrinterCode& code = settings.printerCode(PrinterCodeSlot::formFeedCode);
    // The 255 ends the code: only the two bytes before it are sent.
    code.bytes[0] = 27, code.bytes[1] = 'F', code.bytes[2] = 255;
    const std::string out = formatCopy("a\nb\nc\nd\n");
    // The literal is split after the escape byte because F is a hexadecimal digit and would
    // otherwise be read as part of the escape sequence.
    EXPECT_EQ(visible(out), visible("a\r\nb\x1b"
                                    "F\r\nc\r\nd\r\n"));
}

class LineNumbers : public PrintTest {};

TEST_F(LineNumbers, CountWrappedLinesAndStayFivePositionsWide) {
    settings.printMode = 1;
    settings.lineNumbers = 1;
    settings.smartMode = 0;
    std::string text;
    for (int i = 0; i < 12; ++i) text += "x\n";
    const std::string out = formatCopy(text + std::string(80, 'y') + "\n");
    EXPECT_NE(out.find("\r\n   13 " + std::string(74, 'y') + "\r\n   14 yyyyyy\r\n   15 "), std::string::npos)
        << visible(out);
}

// Every line's number is the one after the line before's, in all three line passes (whole
// lines, wrapped ones, empty ones), through each carry from 9 on and past five digits,
// where the count starts again at 0.
TEST_F(LineNumbers, CountOnThroughEveryCarryAndPastFiveDigits) {
    settings.printMode = 0;
    settings.printLines = 0;
    settings.lineNumbers = 1;
    settings.smartMode = 0;
    // A short line, an empty one, and one that wraps once at the margin (74 with numbers).
    const std::string kinds[] = {"short\n", "\n", std::string(60, 'w') + " " + std::string(30, 'v') + "\n"};
    std::string text;
    for (int i = 0; i < 100020; ++i) text += kinds[i % 3];
    const std::string out = formatCopy(text);
    uint32_t expected = 1;
    size_t lines = 0;
    // Numbered output begins with a line end, so the first number starts at byte 2.
    for (size_t from = 2, end; from < out.size(); from = end + 2, ++expected, ++lines) {
        // The last number has no line end after it; the search then finds nothing and the end of
        // the output is taken instead, which also ends the loop.
        end = std::min(out.find("\r\n", from), out.size());
        char number[8];
        std::snprintf(number, sizeof number, "%5u ", expected % 100000);
        // A line shorter than the six-character number field is compared only over the length it
        // has.
        const size_t shown = std::min<size_t>(6, end - from);
        ASSERT_EQ(out.substr(from, shown), std::string(number, shown)) << "line " << lines;
    }
    // Every third input line is 60 + 1 + 30 = 91 characters and makes two printed lines, which
    // adds 33340 to the 100020. The last 1 is the number standing alone after the final line end.
    EXPECT_EQ(lines, 100020u + 100020u / 3 + 1);
}

}  // namespace
}  // namespace kd::test
