// Wrapping at the right margin, worked out by hand: where a full line breaks, what goes on
// the next line, smart mode's joins after a wrap, and wraps that meet a tab, a page end, a
// line number, a left margin or the end of a chunk. Each case gives the same bytes however
// the file is cut into chunks, so the runs placed at once agree with the byte steps.
#include <functional>
#include <string>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

struct WrapCase {
    const char* name;
    std::function<void()> configure;
    std::string input;
    std::string expected;
};

// Mode 1, right margin 20: a line holds 20 characters. Smart mode is on, as it is built in.
void margin20() {
    settings.printMode = 1;
    settings.rightMargin = 20;
}

std::string run(size_t count, char c) { return std::string(count, c); }

// Short lines "f" up to offset `at` of the file, so that what follows starts there.
std::string fillTo(size_t at) {
    std::string text;
    while (text.size() + 2 <= at) text += "f\n";
    if (text.size() < at) text.back() = 'g', text += '\n';
    return text;
}

std::string filledLines(const std::string& filler) {
    std::string out;
    for (char c : filler) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A line whose 21st character, the first past the margin, stands at offset `at` of the
// file, with no page ends among the lines before it.
WrapCase marginAt(const char* name, size_t at) {
    const std::string filler = fillTo(at - 22);
    return {name, [] { margin20(), settings.printLines = 0; }, filler + "x\n" + run(20, 'a') + "bbbb\nend\n",
            filledLines(filler) + "x\r\n" + run(20, 'a') + "\r\nbbbb end\r\n"};
}

std::vector<WrapCase> wrapCases() {
    return {
        // A blank just past the margin ends the line in its place.
        {"blank_just_past_the_margin", margin20, "x\n" + run(20, 'a') + " bbbb\nend\n",
         "x\r\n" + run(20, 'a') + "\r\nbbbb end\r\n"},
        // A blank in the last position is the break point: the line ends before it.
        {"blank_in_the_last_position", margin20, "x\n" + run(19, 'a') + " bbbb\nend\n",
         "x\r\n" + run(19, 'a') + "\r\nbbbb end\r\n"},
        {"comma_in_the_last_position", margin20, "x\n" + run(19, 'a') + ",bbbb\nend\n",
         "x\r\n" + run(19, 'a') + ",\r\nbbbb end\r\n"},
        // No break point in the whole line: cut at the margin, every time.
        {"no_blank_in_the_line", margin20, "x\n" + run(45, 'c') + "\nend\n",
         "x\r\n" + run(20, 'c') + "\r\n" + run(20, 'c') + "\r\nccccc end\r\n"},
        {"one_past_the_margin", margin20, "x\n" + run(21, 'c') + "\nend\n",
         "x\r\n" + run(20, 'c') + "\r\nc end\r\n"},
        {"exactly_the_margin_does_not_wrap", margin20, "x\n" + run(20, 'c') + "\nend\n",
         "x\r\n" + run(20, 'c') + "\r\nend\r\n"},
        // Blanks across the margin: those before it stay, the one past it ends the line,
        // the ones after it start the next.
        {"blank_run_across_the_margin", margin20, "x\n" + run(18, 'a') + "    bb\nend\n",
         "x\r\n" + run(18, 'a') + "  \r\n bb end\r\n"},
        {"line_wrapping_three_times", margin20,
         "x\naaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk\nend\n",
         "x\r\naaaa bbbb cccc dddd\r\neeee ffff gggg hhhh\r\niiii jjjj kkkk end\r\n"},
        // A paragraph flows on through its line feeds until a line ends short of the margin.
        {"paragraph_reflows", margin20, "x\naaaa bbbb cccc dddd ee\nffff gggg hhhh iiii jj\nkk\nend\n",
         "x\r\naaaa bbbb cccc dddd\r\nee ffff gggg hhhh\r\niiii jj kk\r\nend\r\n"},
        {"paragraph_without_smart_mode", [] { margin20(), settings.smartMode = 0; },
         "x\naaaa bbbb cccc dddd ee\nffff\n", "x\r\naaaa bbbb cccc dddd\r\nee\r\nffff\r\n"},
        // The blank that joins the next line stands past the margin: it ends the line, and
        // the line feed after the next line joins again.
        {"joining_blank_past_the_margin", margin20, "x\naaaa " + run(20, 'b') + "\ncc\nend\n",
         "x\r\naaaa\r\n" + run(20, 'b') + "\r\ncc end\r\n"},
        // The blank that joins a line is a break point after which the line ends: it stays.
        {"break_after_the_joining_blank", margin20, "x\naaaa bbbb cccc dddd ee\n" + run(18, 'f') + "\nend\n",
         "x\r\naaaa bbbb cccc dddd\r\nee \r\n" + run(18, 'f') + " \r\nend "},
        // Trailing blanks go before the join; a line end made by a wrap keeps them.
        {"trailing_blanks_before_the_join", margin20, "x\naaaa bbbb cccc dddd eeee   \nnext\n",
         "x\r\naaaa bbbb cccc dddd\r\neeee next\r\n"},
        // The line feed after a wrapped line ends it by the print mode's rule and counts.
        {"empty_lines_after_a_wrapped_line_mode_2",
         [] { margin20(), settings.printMode = 2, settings.smartMode = 0; },
         "x\naaaa bbbb cccc dddd eeee\n\n\n\nend\n", "x\r\naaaa bbbb cccc dddd\r\neeee\r\n\r\nend\r\n"},
        {"empty_line_after_a_blank_past_the_margin_mode_3",
         [] { margin20(), settings.printMode = 3, settings.smartMode = 0; },
         "x\n" + run(20, 'a') + " \nend\n", "x\r\n" + run(20, 'a') + "\r\n\r\nend\r\n"},
        {"trailing_blanks_before_the_line_end", [] { margin20(), settings.smartMode = 0; },
         "x\naaaa bbbb cccc dddd eeee   \nnext\n", "x\r\naaaa bbbb cccc dddd\r\neeee\r\nnext\r\n"},
        // A tab's blanks stop at the margin and its last one ends the line.
        {"tab_reaching_the_margin", margin20, "x\n" + run(16, 'a') + "\tbb\nend\n",
         "x\r\n" + run(16, 'a') + "    \r\nbb end\r\n"},
        // A word after a tab that crosses the margin breaks before the tab.
        {"word_after_a_tab", margin20, "x\n" + run(10, 'a') + "\t" + run(12, 'b') + "\nend\n",
         "x\r\n" + run(10, 'a') + "\r\n" + run(12, 'b') + " end\r\n"},
        // A byte that needs the full steps in the part that moves to the next line.
        {"control_byte_in_the_moved_part", margin20,
         "x\naaaa bbbb cccc ddd\x01"
         "eee\nend\n",
         "x\r\naaaa bbbb cccc\r\nddd\x01"
         "eee end\r\n"},
        // Wrapped lines count on the page like any other.
        {"page_ends_inside_a_paragraph", [] { margin20(), settings.printLines = 3; },
         "x\naaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm\nend\n",
         "x\r\naaaa bbbb cccc dddd\f\r\neeee ffff gggg hhhh\r\niiii jjjj kkkk llll\r\nmmmm end\f\r\n"},
        {"line_numbers", [] { margin20(), settings.rightMargin = 26, settings.lineNumbers = 1; },
         "ab\naaaa bbbb cccc dddd eeee\nend\n",
         "\r\n    1 ab\r\n    2 aaaa bbbb cccc dddd\r\n    3 eeee end\r\n    4 "},
        {"left_margin", [] { margin20(), settings.leftMargin = 3, settings.rightMargin = 23; },
         "x\naaaa bbbb cccc dddd eeee\nend\n", "\r\n   x\r\n   aaaa bbbb cccc dddd\r\n   eeee end\r\n   "},
        // The blank in the last position stays; the next line starts after the blanks.
        {"trimmed_after_the_wrap", [] { margin20(), settings.trimLeadingSpaces = 1; },
         "x\naaaa bbbb cccc dddd    eeee\nend\n", "x\r\naaaa bbbb cccc dddd \r\neeee end\r\n"},
        {"line_feed_strip", [] { margin20(), settings.linefeedStrip = 1; },
         "x\n\naaaa bbbb\ncccc dddd eeee\nffff\n\nend\n",
         "x\r\n\r\naaaa bbbb cccc dddd\r\neeee ffff\r\n\r\nend "},
        // A page end made by a wrap follows the character that wraps: it is no empty page's
        // (which gets the form feed code), even when the page held only the blank of a join.
        {"page_end_at_a_wrap_after_a_join",
         [] {
             settings.printMode = 0, settings.linefeedStrip = 1, settings.leftMargin = 20;
             settings.rightMargin = 20, settings.printLines = 1, settings.pageLength = 1;
         },
         "\nab\n",
         "\r\n" + run(21, ' ') + "\r\n" + run(20, ' ') + "a\r\n" + run(20, ' ') + "b\r\n" + run(20, ' ')},
        // The margin falls on the first byte of a later chunk and of a later block of chunks.
        marginAt("margin_at_a_chunk_start", 2560),
        marginAt("margin_after_a_chunk_start", 2561),
        marginAt("margin_before_a_chunk_start", 2559),
        marginAt("margin_at_a_block_start", 64000),
    };
}

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapCases : public PrintTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapCases, PrintTheBytesTheRulesGive) {
    const WrapCase& c = GetParam();
    for (size_t chunk : {size_t(CHUNK_SIZE), size_t(1), size_t(3), size_t(19), size_t(64)}) {
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        setPrintHost(&host);
        sink = MemorySink{};
        c.configure();
        EXPECT_EQ(visible(formatCopy(c.input, CopyOptions{.chunkSize = chunk})), visible(c.expected))
            << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WrapCases, ::testing::ValuesIn(wrapCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class WrapPages : public PrintTest {
protected:
    // The print state afresh, margin 20, and Esc found at the given check.
    void restartWithEscAtCheck(int check) {
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        setPrintHost(&host);
        sink = MemorySink{};
        host = ScriptedHost{};
        host.escAtCheck = check;
        margin20();
    }
};

// Esc is looked for after the first byte of a chunk and then after every 512 bytes taken;
// a wrap takes the character at the margin once more, and the bytes after the break point
// again. In lines "aaaa bbbb cccc dddd eeee" at margin 20 each line takes 26: its 24
// characters, the wrap before "eeee" and its line feed. A stop leaves the bytes up to the
// byte of the check; the second check falls on the 513th byte taken.
TEST_F(WrapPages, EscChecksCountTheBytesAWrapTakesAgain) {
    const std::string line = "aaaa bbbb cccc dddd eeee\n", printed = "aaaa bbbb cccc dddd\r\neeee\r\n";
    const struct {
        const char* name;
        std::string before;  // what comes before the lines, and how it prints
        std::string beforePrinted;
        std::string expected;  // after that and the whole lines before the check's line
        size_t wholeLines;
    } cases[] = {
        // 2 + 19 * 26 = 496: the check's byte is the 17th of the 20th line, a "d".
        {"on_a_character", "x\n", "x\r\n", "aaaa bbbb cccc dd", 19},
        // 24 + 18 * 26 = 492: the 21st is the wrap itself.
        {"on_the_wrap", "xxxxxxxxxx\nyyyyyyyyyyyy\n", "xxxxxxxxxx\r\nyyyyyyyyyyyy\r\n",
         "aaaa bbbb cccc dddd\r\n", 18},
        // 1 + 19 * 26 = 495: the 18th, the next "d" after the one above.
        {"one_later", "\n", "\r\n", "aaaa bbbb cccc ddd", 19},
    };
    for (const auto& c : cases) {
        restartWithEscAtCheck(2);
        settings.smartMode = 0;
        std::string text = c.before;
        for (int i = 0; i < 40; ++i) text += line;
        std::string expected = c.beforePrinted;
        for (size_t i = 0; i < c.wholeLines; ++i) expected += printed;
        EXPECT_EQ(visible(formatCopy(text)), visible(expected + c.expected)) << c.name;
        EXPECT_EQ(host.escChecks, 2) << c.name;
    }
}

// A tail of text after the break point is taken again: "aaaa bbbb cccc ddddddd" breaks
// before "ddddddd" and takes its first five, those before the margin, once more. Per line:
// 22 characters, the wrap, the 5 of the tail again, the line feed: 29.
TEST_F(WrapPages, EscChecksCountTheTailTakenAgain) {
    const struct {
        std::string before, beforePrinted;
        const char* tail;  // the part of the tail taken again when the check comes
    } cases[] = {
        // 26 + 16 * 29 = 490: the 513th byte is the 23rd of the 17th line.
        {"xxxxxxxxxxxx\nyyyyyyyyyyyy\n", "xxxxxxxxxxxx\r\nyyyyyyyyyyyy\r\n", "dd"},
        // 23 + 16 * 29 = 487: the 26th, the tail's last byte.
        {"xxxxxxxxxxx\nyyyyyyyyyy\n", "xxxxxxxxxxx\r\nyyyyyyyyyy\r\n", "ddddd"},
    };
    for (const auto& c : cases) {
        restartWithEscAtCheck(2);
        settings.smartMode = 0;
        std::string text = c.before;
        for (int i = 0; i < 30; ++i) text += "aaaa bbbb cccc ddddddd\n";
        std::string expected = c.beforePrinted;
        for (int i = 0; i < 16; ++i) expected += "aaaa bbbb cccc\r\nddddddd\r\n";
        expected += "aaaa bbbb cccc\r\n" + std::string(c.tail);
        EXPECT_EQ(visible(formatCopy(text)), visible(expected)) << c.tail;
        EXPECT_EQ(host.escChecks, 2) << c.tail;
    }
}

// The same in smart mode, where nothing but the runs takes the line after its wrap: the
// check on the tail's last byte is made there, not lost. 487 bytes before the line.
TEST_F(WrapPages, EscCheckOnTheTailsLastByteInSmartMode) {
    restartWithEscAtCheck(2);
    settings.printLines = 0;
    std::string text = "\n", expected = "\r\n";
    for (int i = 0; i < 243; ++i) text += "x\n", expected += "x\r\n";
    EXPECT_EQ(visible(formatCopy(text + "aaaa bbbb cccc ddddddd\nend\n")),
              visible(expected + "aaaa bbbb cccc\r\nddddd"));
    EXPECT_EQ(host.escChecks, 2);
}

// In print mode 0 a page ends at the page's length, which wrapped lines reach like any
// other: its end is counted, though only a marker that is never written stands for it.
TEST_F(WrapPages, ModeZeroPagesEndAtThePageLengthInsideAParagraph) {
    for (size_t chunk : {size_t(CHUNK_SIZE), size_t(1)}) {
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        setPrintHost(&host);
        host = ScriptedHost{};
        settings.printMode = 0;
        settings.rightMargin = 20;
        settings.printLines = 3;
        settings.pageLength = 5;
        std::string paragraph;
        for (int i = 0; i < 13; ++i) paragraph += "aaaa bbbb cccc dddd ";
        formatCopy("x\n" + paragraph + "\n", CopyOptions{.chunkSize = chunk});
        // Fourteen line ends, the first page's count starting at 1: pages end at the 4th, 9th
        // and 14th.
        EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2, 3, 4})) << "chunks of " << chunk;
    }
}

}  // namespace
}  // namespace kd::test
