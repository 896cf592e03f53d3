// The "Reading file ... " box of the moves that read far: it reaches the terminal as soon
// as a walk is long, Esc stops the walk where it stands, and a short walk shows nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_console.h"
#include "screen/keyboard.h"
#include "viewer/file_search.h"
#include "viewer/long_walk.h"
#include "viewer/view_moves.h"
#include "viewer_fixture.h"

namespace kd::test {
namespace {

constexpr const char* BOX_ROW = "║ Reading file ...  ║";

// A headless console that keeps row 8 of the screen as it stood at every wait, where the
// terminal shows the screen whatever the rate of the key polls, and at every key poll.
class RecordingConsole : public HeadlessConsole {
public:
    std::vector<std::string> rowsAtWaits;
    std::vector<std::string> rowsAtPolls;

    void idle(int timeoutMs) override {
        rowsAtWaits.push_back(cellText(*this, 8, 0, SCREEN_COLUMNS));
        HeadlessConsole::idle(timeoutMs);
    }

protected:
    void poll() override {
        rowsAtPolls.push_back(cellText(*this, 8, 0, SCREEN_COLUMNS));
        HeadlessConsole::poll();
    }
};

int boxesIn(const std::vector<std::string>& rows) {
    int shown = 0;
    for (const std::string& row : rows) shown += row.find(BOX_ROW) != std::string::npos;
    return shown;
}

std::string numbered(const char* word, int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += std::string(word) + " " + std::to_string(i) + "\n";
    return out;
}

class ReadingBox : public ViewerFixture {
protected:
    RecordingConsole& recordWaits() {
        auto backend = std::make_unique<RecordingConsole>();
        RecordingConsole& recording = *backend;
        installConsole(std::move(backend));
        return recording;
    }
};

// 30 lines, a line of 6 MB, and the lines after it: each move that crosses the long line.
enum class Stop { lineStep, page };
struct WalkCase {
    const char* name;
    std::string after;             // the lines after the long one
    std::function<void()> before;  // puts the top line where the move starts
    std::function<void()> move;
    Stop stop;
    std::string topWhenStopped;  // row 0 once Esc stopped the move
};

const std::string LONG_LINE(6 << 20, 'z');

std::vector<WalkCase> walkCases() {
    const auto linesDown = [](int count) {
        return [count] {
            for (int i = 0; i < count; ++i) lineDown();
        };
    };
    const std::string after = numbered("after", 1, 30);
    return {
        {"Down from the long line", after, linesDown(30), lineDown, Stop::lineStep, ""},
        {"Up onto the long line", after, linesDown(31), lineUp, Stop::lineStep, ""},
        {"Page Down over the long line", after, linesDown(20), pageDown, Stop::page, std::string(80, 'z')},
        {"Page Up onto the long line", after, linesDown(40), pageUp, Stop::page, "after 1"},
        {"End back over the long last line", "", [] {}, goEnd, Stop::lineStep, ""},
    };
}

TEST_F(ReadingBox, ALongWalkShowsTheBoxAtOnceAndEscStopsItWhereItStands) {
    for (const WalkCase& c : walkCases()) {
        SCOPED_TRACE(c.name);
        view(numbered("line", 1, 30) + LONG_LINE + "\n" + c.after);
        c.before();
        drawTextArea();
        const std::string before = textArea();
        const uint64_t top = topLineOffset();

        RecordingConsole& recording = recordWaits();
        console().pushKey(KEY_ESC);
        c.move();
        EXPECT_GE(boxesIn(recording.rowsAtWaits), 1) << "the box reached the terminal";
        EXPECT_FALSE(console().keyWaiting()) << "the walk took the Esc";
        drawTextArea();
        if (c.stop == Stop::page) {
            EXPECT_NE(topLineOffset(), top) << "a page move keeps the lines it made";
            EXPECT_EQ(textRow(0), paddedRow(c.topWhenStopped)) << screenDump();
        } else {
            EXPECT_EQ(topLineOffset(), top) << "a line step cut short leaves the top line";
            EXPECT_EQ(textArea(), before) << screenDump();
        }
        EXPECT_EQ(textRow(8).find("Reading"), std::string::npos) << screenDump();
    }
}

// A search through a long file is such a walk: the box while it reads, Esc stops it.
TEST_F(ReadingBox, ALongSearchShowsTheBoxAndEscStopsIt) {
    view(numbered("line", 1, 30) + LONG_LINE + "\nthe needle\n");
    const SearchText needle = makeSearchText("needle");
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc pressed" : "left to run");
        RecordingConsole& recording = recordWaits();
        if (esc) console().pushKey(KEY_ESC);
        FileSearchResult result;
        {
            const LongWalk walk;
            result = findForward(needle, 0);
        }
        EXPECT_GE(boxesIn(recording.rowsAtWaits), 1) << "the box reached the terminal";
        EXPECT_EQ(textRow(8).find("Reading"), std::string::npos) << "and went with the walk\n"
                                                                 << screenDump();
        EXPECT_EQ(result.outcome, esc ? SearchOutcome::stopped : SearchOutcome::found);
    }
}

TEST_F(ReadingBox, AWalkNotStoppedEndsWhereItWouldAndTakesTheBoxAway) {
    view(numbered("line", 1, 30) + LONG_LINE);
    RecordingConsole& recording = recordWaits();
    goEnd();
    drawTextArea();
    EXPECT_GE(boxesIn(recording.rowsAtWaits), 1);
    EXPECT_EQ(textRow(0), paddedRow("line 8"));
    EXPECT_EQ(textRow(8), paddedRow("line 16")) << "the box is wiped";
    EXPECT_EQ(textRow(23), std::string(80, 'z'));
    goHome();
    for (int i = 0; i < 30; ++i) lineDown();
    lineDown();
    EXPECT_TRUE(viewerState().atEnd) << "no line feed after the long line";
}

TEST_F(ReadingBox, IsNotShownForAShortWalk) {
    view(numbered("line", 1, 50000));
    RecordingConsole& recording = recordWaits();
    goEnd();
    drawTextArea();
    for (int i = 0; i < 10; ++i) pageUp();
    drawTextArea();
    EXPECT_EQ(boxesIn(recording.rowsAtWaits), 0);
    EXPECT_EQ(boxesIn(recording.rowsAtPolls), 0);
    EXPECT_EQ(textRow(0), paddedRow("line 49738"));
}

// A draw stops a long walk's bytes after the top line, so that a screen of a file without
// line feeds, or of bytes that take no cell, costs the same whatever the file's length.
TEST_F(ReadingBox, ADrawReadsNoFurtherThanALongWalk) {
    writeFile("top\n");
    std::filesystem::resize_file(path(), uint64_t{4} << 30);  // a sparse run of NUL bytes
    for (const int filter : {0, 1}) {
        SCOPED_TRACE(filter ? "filter on" : "filter off");
        settings.filterOn = static_cast<uint8_t>(filter);
        reopen();
        const DrawResult drawn = drawTextArea();
        EXPECT_FALSE(drawn.reachedEnd);
        EXPECT_EQ(textRow(0), paddedRow("top"));
        EXPECT_LE(viewerState().windowStart, uint64_t{2} << 20) << "read no further than 2 MB";
    }
}

}  // namespace
}  // namespace kd::test
