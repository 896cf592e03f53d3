// The "Reading file ... " box: shown while End reads back a long way, gone once the last
// screen is drawn, and never shown for a short read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_console.h"
#include "viewer/view_moves.h"
#include "viewer_fixture.h"

namespace kd::test {
namespace {

// A headless console that keeps row 8 of the screen as it stood at every poll: the screen
// the terminal would show whenever the program looks for a key.
class RecordingConsole : public HeadlessConsole {
public:
    std::vector<std::string> shownRows;

protected:
    void poll() override {
        shownRows.push_back(cellText(*this, 8, 0, SCREEN_COLUMNS));
        HeadlessConsole::poll();
    }
};

class ReadingBox : public ViewerFixture {
protected:
    RecordingConsole& recordPolls() {
        auto backend = std::make_unique<RecordingConsole>();
        RecordingConsole& recording = *backend;
        installConsole(std::move(backend));
        return recording;
    }

    static int boxesShown(const RecordingConsole& c) {
        int shown = 0;
        for (const std::string& row : c.shownRows)
            shown += row.find("║ Reading file ...  ║") != std::string::npos;
        return shown;
    }
};

TEST_F(ReadingBox, ShowsWhileEndReadsBackALongWayAndGoesWithTheLastScreen) {
    // 30 lines, then a line of 6 MB without a line feed: End reads it all back.
    std::string bytes;
    for (int i = 1; i <= 30; ++i) bytes += "line " + std::to_string(i) + "\n";
    view(bytes + std::string(6 << 20, 'z'));
    RecordingConsole& recording = recordPolls();
    goEnd();
    drawTextArea();
    EXPECT_EQ(boxesShown(recording), 1);
    EXPECT_EQ(textRow(0), paddedRow("line 8"));
    EXPECT_EQ(textRow(8), paddedRow("line 16")) << "the box is wiped";
    EXPECT_EQ(textRow(23), std::string(80, 'z'));
}

TEST_F(ReadingBox, IsNotShownForAShortReadBack) {
    std::string bytes;
    for (int i = 1; i <= 50000; ++i) bytes += "line " + std::to_string(i) + "\n";
    view(bytes);
    RecordingConsole& recording = recordPolls();
    goEnd();
    drawTextArea();
    EXPECT_EQ(boxesShown(recording), 0);
    EXPECT_EQ(textRow(0), paddedRow("line 49978"));
}

}  // namespace
}  // namespace kd::test
