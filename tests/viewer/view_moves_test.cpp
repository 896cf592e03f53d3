// The window and the moves on generated files: line steps across the 5,120-byte steps of
// the window in both directions, page steps, and End found by reading back from the end of
// the file against the walk page by page that it stands for.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "viewer/view_moves.h"
#include "viewer_fixture.h"

namespace kd::test {
namespace {

// The offsets at which the file's lines start: 0 and the byte after every line feed.
std::vector<uint64_t> lineStarts(const std::string& bytes) {
    std::vector<uint64_t> starts{0};
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') starts.push_back(i + 1);
    return starts;
}

// Numbered lines of lengths that wander between 0 and maxLength, so that lines of every
// length meet the window's steps.
std::string numberedLines(int count, int maxLength, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string line = "L" + std::to_string(i) + ":";
        const int length = static_cast<int>(random() % (maxLength + 1));
        while (static_cast<int>(line.size()) < length) line += char('a' + line.size() % 26);
        out += line + '\n';
    }
    return out;
}

class ViewerMoves : public ViewerFixture {
protected:
    // The text area after clearing it and drawing afresh from the top line.
    std::string freshDraw() {
        clearTextArea();
        drawTextArea();
        return textArea();
    }
};

TEST_F(ViewerMoves, LineStepsAcrossTheWindowStepsShowWhatAFreshDrawShows) {
    // Short lines and lines long enough that 24 of them span more than a step of the window.
    for (const int maxLength : {40, 120, 700}) {
        SCOPED_TRACE("lines up to " + std::to_string(maxLength) + " bytes");
        const std::string bytes = numberedLines(400, maxLength, 7);
        view(bytes);
        const std::vector<uint64_t> starts = lineStarts(bytes);
        drawTextArea();
        ViewerState& v = viewerState();
        // Down until the screen reaches the end of the file (23 line feeds and the end on
        // it), where Down stops; then up to the start.
        const size_t lastTop = starts.size() - 1 - (TEXT_ROWS - 1);
        for (size_t line = 1; line <= lastTop; ++line) {
            ASSERT_FALSE(v.atEnd) << "before line " << line;
            lineDown();
            drawTextArea();
            ASSERT_EQ(topLineOffset(), starts[line]) << "down to line " << line;
            const std::string scrolled = textArea();
            ASSERT_EQ(scrolled, freshDraw()) << "down to line " << line << "\n" << screenDump();
        }
        EXPECT_TRUE(v.atEnd);
        lineDown();
        EXPECT_EQ(topLineOffset(), starts[lastTop]) << "Down does nothing once the end is on the screen";
        for (size_t line = lastTop; line-- > 0;) {
            lineUp();
            drawTextArea();
            ASSERT_EQ(topLineOffset(), starts[line]) << "up to line " << line;
            const std::string scrolled = textArea();
            ASSERT_EQ(scrolled, freshDraw()) << "up to line " << line << "\n" << screenDump();
        }
        lineUp();
        EXPECT_TRUE(v.atStart);
        EXPECT_EQ(topLineOffset(), 0u);
    }
}

TEST_F(ViewerMoves, PageStepsMove24LinesAndStopAtTheEnds) {
    const std::string bytes = numberedLines(100, 300, 3);
    view(bytes);
    const std::vector<uint64_t> starts = lineStarts(bytes);  // 101 starts, the last empty
    ViewerState& v = viewerState();
    for (const size_t expected : {24, 48, 72, 96, 100}) {
        pageDown();
        EXPECT_EQ(topLineOffset(), starts[expected]);
    }
    EXPECT_TRUE(v.atEnd);
    for (const size_t expected : {76, 52, 28, 4, 0}) {
        pageUp();
        EXPECT_EQ(topLineOffset(), starts[expected]);
        EXPECT_FALSE(v.atEnd);
    }
    EXPECT_TRUE(v.atStart);
}

TEST_F(ViewerMoves, LinesLongerThanTheWholeWindowAreSteppedOverBothWays) {
    const std::string bytes =
        "first\n" + std::string(25000, 'x') + "\nthird\n" + std::string(12000, 'y') + "\nlast";
    view(bytes);
    const std::vector<uint64_t> starts = lineStarts(bytes);
    for (size_t line = 1; line < starts.size(); ++line) {
        lineDown();
        ASSERT_EQ(topLineOffset(), starts[line]);
    }
    lineDown();
    EXPECT_TRUE(viewerState().atEnd);
    drawTextArea();
    EXPECT_EQ(textRow(0), paddedRow("last"));
    for (size_t line = starts.size() - 1; line-- > 0;) {
        lineUp();
        ASSERT_EQ(topLineOffset(), starts[line]);
    }
    drawTextArea();
    EXPECT_EQ(textRow(0), paddedRow("first"));
}

// End as the walk page by page reaches it: page down until the end of the file stops the
// top line, a page up, a line down.
void walkToEnd() {
    ViewerState& v = viewerState();
    uint64_t before = 0;
    do {
        before = topLineOffset();
        v.atEnd = false;
        pageDown();
    } while (!v.atEnd && topLineOffset() != before);
    pageUp();
    lineDown();
}

// A file of a given kind, built from the random numbers of one seed.
std::string generatedFile(unsigned seed) {
    std::mt19937 random(seed);
    const int kind = static_cast<int>(seed % 6);
    const int lines = kind == 5 ? 2000 + static_cast<int>(random() % 3000) : static_cast<int>(random() % 31);
    std::string out;
    for (int i = 0; i < lines; ++i) {
        int length = static_cast<int>(random() % 90);
        if (random() % 40 == 0) length = static_cast<int>(random() % 15000);  // a very long line
        std::string line;
        for (int j = 0; j < length; ++j) {
            const unsigned pick = random() % 100;
            if (pick < 2 && kind >= 2)
                line += '\x1A';  // Ctrl-Z
            else if (pick < 4 && kind >= 3)
                line += '\b';
            else if (pick < 6)
                line += '\t';
            else
                line += char('!' + random() % 90);
        }
        out += line;
        out += kind == 1 ? "\r\n" : "\n";
    }
    if (kind == 4 || random() % 3 == 0) out += "no final line feed";
    return out;
}

TEST_F(ViewerMoves, EndShowsTheScreenTheWalkPageByPageReaches) {
    for (unsigned seed = 1; seed <= 120; ++seed) {
        const std::string bytes = generatedFile(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(bytes.size()) + " bytes");
        for (const int startPage : {0, 1, 7}) {
            view(bytes);
            for (int i = 0; i < startPage; ++i) pageDown();
            walkToEnd();
            drawTextArea();
            const uint64_t walkedTop = topLineOffset();
            const bool walkedAtEnd = viewerState().atEnd;
            const std::string walkedScreen = textArea();

            view(bytes);
            for (int i = 0; i < startPage; ++i) pageDown();
            goEnd();
            drawTextArea();
            ASSERT_EQ(topLineOffset(), walkedTop) << "from page " << startPage;
            ASSERT_EQ(viewerState().atEnd, walkedAtEnd) << "from page " << startPage;
            ASSERT_EQ(textArea(), walkedScreen) << "from page " << startPage;
        }
    }
}

TEST_F(ViewerMoves, EndOfTwentyFourAndTwentyFiveLineFiles) {
    struct Case {
        const char* name;
        int lines;
        bool finalLineFeed;
        int firstShown;  // the line number on row 0
        int lastRowShown;
    };
    const Case cases[] = {
        {"24 lines ending with a line feed", 24, true, 2, 22},
        {"25 lines without a final line feed", 25, false, 2, 23},
        {"200 lines ending with a line feed", 200, true, 178, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (int i = 1; i <= c.lines; ++i)
            bytes += "line " + std::to_string(i) + (i < c.lines || c.finalLineFeed ? "\n" : "");
        view(bytes);
        goEnd();
        drawTextArea();
        EXPECT_EQ(textRow(0), paddedRow("line " + std::to_string(c.firstShown))) << screenDump();
        EXPECT_EQ(textRow(c.lastRowShown), paddedRow("line " + std::to_string(c.lines))) << screenDump();
        for (int row = c.lastRowShown + 1; row < TEXT_ROWS; ++row)
            EXPECT_EQ(textRow(row), paddedRow("")) << row;
        EXPECT_TRUE(viewerState().atEnd);
    }
}

TEST_F(ViewerMoves, OffsetsPastFourGigabytesReachTheEndOfTheFile) {
    const uint64_t gap = (5ull << 30);
    std::string head;
    for (int i = 0; i < 30; ++i) head += "head " + std::to_string(i) + "\n";
    std::string tail;
    for (int i = 0; i < 30; ++i) tail += "tail " + std::to_string(i) + "\n";
    writeFile(head);
    std::filesystem::resize_file(path(), gap);  // a sparse run of NUL bytes
    std::ofstream(path(), std::ios::binary | std::ios::app) << "\n" << tail;
    reopen();
    goEnd();
    drawTextArea();
    EXPECT_GT(topLineOffset(), gap);
    EXPECT_EQ(textRow(0), paddedRow("tail 7")) << screenDump();
    EXPECT_EQ(textRow(22), paddedRow("tail 29")) << screenDump();
    for (int i = 0; i < 7; ++i) lineUp();
    drawTextArea();
    EXPECT_EQ(textRow(0), paddedRow("tail 0")) << screenDump();
    goHome();
    drawTextArea();
    EXPECT_EQ(textRow(0), paddedRow("head 0")) << screenDump();
}

TEST_F(ViewerMoves, AFileThatShrinksWhileViewedEndsWhereItNowEnds) {
    const std::string bytes = numberedLines(3000, 80, 11);
    view(bytes);
    for (int i = 0; i < 20; ++i) pageDown();
    std::filesystem::resize_file(path(), 2000);
    ViewerState& v = viewerState();
    // Each move and draw ends: the bytes that no longer come count as the end of the file.
    for (int i = 0; i < 5; ++i) pageDown();
    drawTextArea();
    for (int i = 0; i < 300; ++i) lineUp();
    drawTextArea();
    goEnd();
    drawTextArea();
    EXPECT_TRUE(v.atEnd);
    EXPECT_LE(topLineOffset(), 2000u);
    std::filesystem::resize_file(path(), 0);
    goHome();
    drawTextArea();
    lineDown();
    goEnd();
    drawTextArea();
    EXPECT_EQ(textRow(0), paddedRow(""));
}

}  // namespace
}  // namespace kd::test
