// Whole lines placed at once (text, tabs within the margin, carriage returns) against the
// formatter's steps one byte at a time: the same bytes in every print mode and layout, and
// the Esc checks after the same bytes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

// Lines that put a tab at every column up to longest, words around it, carriage returns
// inside lines and alone, empty lines, lines that end in a tab or a blank, lines of every
// length up to longest, a form feed and a control byte.
std::string tabbedText(int longest) {
    std::string text;
    for (int column = 0; column < longest; ++column) {
        text += std::string(size_t(column), 'a' + column % 26) + "\tz\n";
        if (column % 7 == 0) text += "\n\n";
        if (column % 5 == 0) text += "x\t\ty\r\n\r\n";
        if (column % 11 == 0) text += "ends in a tab\t\nends in a blank \n";
        if (column % 13 == 0) text += "carriage\r return\r\r\n\t\tindented\n";
        if (column % 3 == 0) text += "c\r\td\re\r\n";
    }
    for (int length = longest - 40; length < longest; ++length)
        text += std::string(size_t(length), 'm') + "\n\t" + std::string(size_t(length), 'n') + "\n";
    text += "form\ffeed\n\x01 control\n";
    return text;
}

struct Layout {
    const char* name;
    std::function<void()> apply;
};

const Layout LAYOUTS[] = {
    {"defaults", [] {}},
    {"line_numbers", [] { settings.lineNumbers = 1; }},
    {"margins", [] { settings.leftMargin = 7, settings.rightMargin = 60; }},
    // Tab stops count from the left margin even when the compressed one is in use.
    {"compressed", [] { settings.compressOn = 1, settings.compressLeftMargin = 3, settings.leftMargin = 6; }},
    {"no_right_margin", [] { settings.rightMargin = 0; }},
    {"wide_right_margin_numbers",
     [] { settings.rightMargin = 120, settings.lineNumbers = 1, settings.leftMargin = 2; }},
    {"short_pages", [] { settings.pageLength = 12, settings.printLines = 9; }},
    {"print_lines_past_page_length", [] { settings.pageLength = 10, settings.printLines = 14; }},
};

// The pages printed, first to last; none: every page.
struct PageRange {
    uint16_t first = 1;
    uint16_t last = 0;
};

class PlainLines : public PrintTest {
protected:
    std::string format(const Layout& layout, int mode, const std::string& text, size_t chunk,
                       PageRange range = {}) {
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        setPrintHost(&host);
        sink.bytes.clear();
        settings.printMode = uint8_t(mode);
        layout.apply();
        if (range.last != 0) {
            PrintJob& job = printJobState();
            job.pageRangeSet = true;
            job.firstPage = range.first;
            job.lastPage = range.last;
            job.skippingPages = range.first > 1;
        }
        host.pagesShown.clear();
        // The job's end: its final form feed is due only where the last page holds lines.
        std::string out = visible(formatCopy(text, CopyOptions{.chunkSize = chunk, .jobEnd = true}));
        out += " | pages shown:";
        for (uint32_t page : host.pagesShown) out += " " + std::to_string(page);
        return out;
    }
};

// A chunk of one byte never holds a whole line: every byte takes the full steps.
TEST_F(PlainLines, WholeLinesGiveTheBytesOfTheStepsOneByteAtATime) {
    // Past every margin: lines that wrap, and lines longer than the ones placed whole.
    const std::string text = tabbedText(130);
    for (const Layout& layout : LAYOUTS) {
        for (int mode = 0; mode <= 3; ++mode) {
            const std::string bytewise = format(layout, mode, text, 1);
            ASSERT_GT(bytewise.size(), text.size() / 2) << layout.name;
            for (size_t chunk : {size_t(CHUNK_SIZE), size_t(97), size_t(1000000)})
                ASSERT_EQ(format(layout, mode, text, chunk), bytewise)
                    << layout.name << " mode " << mode << " in chunks of " << chunk;
        }
    }
}

// Page ends that fall on lines placed whole, in every layout and print mode, with and
// without a page range (pages skipped before it, the run ending after it): the bytes, the
// pages shown and where the run ends are those of the steps one byte at a time.
TEST_F(PlainLines, PageEndsAndRangesGiveTheBytesOfTheStepsOneByteAtATime) {
    // Lines shorter than every margin, empty ones, tabs, carriage returns, a form feed.
    std::string text;
    for (int i = 0; i < 700; ++i) {
        text += std::string(size_t(i * 7 % 45), char('a' + i % 26));
        if (i % 9 == 0) text += "\tt";
        if (i % 17 == 0) text += "\r";
        text += i % 5 == 0 ? "\n\n" : "\n";
        if (i == 350) text += "\f\n";
        // A page or two of nothing but empty lines: each page end follows the one before.
        if (i == 500) text += std::string(150, '\n');
    }
    // The bytes, then where the run ended (read once the run is over).
    auto run = [&](const Layout& layout, int mode, size_t chunk, PageRange range) {
        std::string out = format(layout, mode, text, chunk, range);
        return out + " past last page " + std::to_string(printJobState().pastLastPage);
    };
    for (const PageRange range :
         {PageRange{}, PageRange{2, 3}, PageRange{3, 3}, PageRange{1, 1}, PageRange{4, 40}}) {
        for (const Layout& layout : LAYOUTS) {
            for (int mode = 0; mode <= 3; ++mode) {
                const std::string bytewise = run(layout, mode, 1, range);
                ASSERT_GT(bytewise.size(), 100u) << layout.name;
                for (size_t chunk : {size_t(CHUNK_SIZE), size_t(1000000)})
                    ASSERT_EQ(run(layout, mode, chunk, range), bytewise)
                        << layout.name << " mode " << mode << " pages " << range.first << "-" << range.last
                        << " in chunks of " << chunk;
            }
        }
    }
}

// A stop at a check leaves exactly the bytes formatted up to the byte of that check: the
// first byte of the chunk, then every 512 bytes taken (a carriage return is not taken).
// The text is shifted a byte at a time by short lines before it, so that the checks fall on every kind of byte of
// the lines: text, tabs, carriage returns, line feeds. No line wraps, which would take the
// bytes after its break again.
TEST_F(PlainLines, EscChecksFallOnTheSameBytes) {
    for (size_t shift = 0; shift < 160; ++shift) {
        std::string text = shift % 2 != 0 ? "\n" : "";
        for (size_t i = 0; i < shift / 2; ++i) text += "a\n";
        while (text.size() < CHUNK_SIZE) text += tabbedText(40);
        text.resize(CHUNK_SIZE);
        for (const Layout& layout : LAYOUTS) {
            for (int check = 1; check <= 5; ++check) {
                size_t taken = 0;
                size_t end = 0;
                const size_t wanted = 1 + 512 * size_t(check - 1);
                while (taken < wanted) taken += text[end++] != '\r';
                const std::string prefix = format(layout, 1, text.substr(0, end), CHUNK_SIZE);
                host.escChecks = 0;
                host.escAtCheck = check;
                const std::string stopped = format(layout, 1, text, CHUNK_SIZE);
                host.escAtCheck = -1;
                ASSERT_EQ(host.escChecks, check) << layout.name;
                ASSERT_EQ(stopped, prefix)
                    << layout.name << " shifted by " << shift << ", stopped at check " << check;
            }
        }
    }
}

// Where each Esc check falls in text formatted in steps of `step` bytes: the bytes taken up
// to it. A check comes after the first byte of each step and every 512 bytes taken after
// it; a carriage return is not taken.
std::vector<size_t> checkEnds(const std::string& text, size_t step) {
    std::vector<size_t> ends;
    uint32_t countdown = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i % step == 0) countdown = 1;
        if (text[i] == '\r') continue;
        if (--countdown == 0) {
            ends.push_back(i + 1);
            countdown = 512;
        }
    }
    return ends;
}

// Lines placed whole that run on from one step into the next: the checks fall on the same
// bytes as in steps formatted one by one (a stop at one leaves the bytes up to it), and
// each step's progress comes after its last check and before the next step's first.
TEST_F(PlainLines, EscChecksAndProgressKeepToTheStepsOfLinesThatRunOn) {
    // Lines shorter than every margin: none wraps, which would take bytes again.
    std::string lines;
    for (int i = 0; lines.size() < 3 * CHUNK_SIZE; ++i) {
        std::string line(size_t(i * 37 % 46), char('a' + i % 26));
        if (i % 7 == 3) line.insert(line.size() / 2, "\t");
        lines += line + (i % 11 == 4 ? "\r\n" : "\n");
        if (i % 5 == 0) lines += "\n";
    }
    for (size_t shift = 0; shift < 96; ++shift) {
        std::string text = shift % 2 != 0 ? "\n" : "";
        for (size_t i = 0; i < shift / 2; ++i) text += "a\n";
        text += lines;
        text.resize(3 * CHUNK_SIZE);
        const std::vector<size_t> ends = checkEnds(text, CHUNK_SIZE);
        for (const Layout& layout : LAYOUTS) {
            // The checks before each step's progress: those that fall on its bytes and before.
            auto progressAfter = [&](size_t steps) {
                std::vector<int> checks;
                for (size_t s = 1; s <= steps; ++s)
                    checks.push_back(int(std::count_if(ends.begin(), ends.end(),
                                                       [&](size_t end) { return end <= s * CHUNK_SIZE; })));
                return checks;
            };
            host.checksAtProgress.clear();
            host.escChecks = 0;
            format(layout, 1, text, CHUNK_SIZE);
            ASSERT_EQ(host.escChecks, int(ends.size())) << layout.name << " shifted by " << shift;
            ASSERT_EQ(host.checksAtProgress, progressAfter(3)) << layout.name << " shifted by " << shift;
            for (size_t check = 5; check <= ends.size(); ++check) {
                const std::string prefix = format(layout, 1, text.substr(0, ends[check - 1]), CHUNK_SIZE);
                host.escChecks = 0;
                host.checksAtProgress.clear();
                host.escAtCheck = int(check);
                const std::string stopped = format(layout, 1, text, CHUNK_SIZE);
                host.escAtCheck = -1;
                ASSERT_EQ(host.escChecks, int(check)) << layout.name;
                ASSERT_EQ(stopped, prefix)
                    << layout.name << " shifted by " << shift << ", stopped at check " << check;
                std::vector<int> progress = progressAfter((ends[check - 1] - 1) / CHUNK_SIZE + 1);
                progress.back() = int(check);
                ASSERT_EQ(host.checksAtProgress, progress)
                    << layout.name << " shifted by " << shift << ", stopped at check " << check;
            }
        }
    }
}

// Carriage returns make no text: the bytes after them, up to the end of the file's last
// block, are looked at but never read past.
TEST_F(PlainLines, CarriageReturnsRunToTheEndOfTheBlock) {
    const size_t block = CHUNK_SIZE * (65536 / CHUNK_SIZE);
    std::string text;
    while (text.size() + 4 < block - 100) text += "abc\n";
    text += std::string(block - 2 - text.size(), '\r') + "x\n";
    ASSERT_EQ(text.size(), block);
    EXPECT_EQ(format(LAYOUTS[0], 0, text, CHUNK_SIZE), format(LAYOUTS[0], 0, text, 1));
}

}  // namespace
}  // namespace kd::test
