// The statistics window of the entry under the cursor, and the print job's measurement.
#include "browser/file_stats.h"

#include <cstdio>
#include <string>

#include "browser/browser_state.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr size_t STATS_NAME_WIDTH = 17;

enum class StatsWait { forKeyOrClick, none };

// The statistics of the named file's first bytes; false when it cannot be opened or read.
bool analyseNamedFile(const std::string& name, FileStats& stats) {
    const auto handle = dos::openForInspection(name);
    if (!handle.ok()) return false;
    const bool read = analyseFileStart(handle.value, stats);
    dos::closeFile(handle.value);
    return read;
}

void writeFigure(int row, int column, uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%4u", static_cast<unsigned>(value));
    writeAt(row, column, settings.highlightColour, text);
}

void writeYesNo(int row, bool yes) { writeAt(row, 43, settings.highlightColour, yes ? "Yes" : " No"); }

// Draws the statistics window for name and, as asked, waits for a key or a click.
void showStatsWindow(const std::string& name, StatsWait wait) {
    FileStats& stats = fileStats();
    const Popup shadow(WindowRect{8, 28, 13, 48}, settings.normalColour, PopupFrame::none);
    const Popup window(WindowRect{7, 27, 12, 47}, settings.highlightColour);
    // The real name, on the top border up to the column before its corner.
    writeAt(7, 29, settings.markColour, dos::fitCells(dos::shownRealName(name), STATS_NAME_WIDTH));
    writeAt(8, 29, settings.highlightColour, "FORMFEEDS:");
    writeAt(9, 29, settings.highlightColour, "LEFT MARGIN:");
    writeAt(10, 29, settings.highlightColour, "TABS:");
    writeAt(11, 29, settings.highlightColour, "LONGEST LINE:");
    writeYesNo(8, stats.hasFormFeeds);
    if (stats.hasLeftMargin) {
        stats.leftMarginWidth = shownLeftMargin(stats);
        writeFigure(9, 42, stats.leftMarginWidth);
    } else {
        writeYesNo(9, false);
    }
    writeYesNo(10, stats.hasTabs);
    writeFigure(11, 42, shownLongestLine(stats));
    if (wait == StatsWait::forKeyOrClick) {
        waitKeyOrClick();
        waitMouseRelease();
    }
}

// The analysis and the window for a named file; false when nothing could be read.
bool analyseAndShow(const std::string& name, StatsWait wait) {
    flushKeyboard();
    waitMouseRelease();
    fileStats() = FileStats{};
    if (!analyseNamedFile(name, fileStats())) return false;
    showStatsWindow(name, wait);
    return true;
}

}  // namespace

void showFileStats() { analyseAndShow(readCellName(browserState().cursor), StatsWait::forKeyOrClick); }

bool measureFile(const char* name) { return analyseAndShow(name, StatsWait::none); }

}  // namespace kd
