/*
 * Paints the key bar in layers and maps a column on it to a legend item. The row is blanked first,
 * since the legend's blanks let the bar show through, and the name is written last. The mapping
 * reads no screen cells, so its column table must change along with the legend's text and start
 * column.
 */
#include "viewer/key_bar.h"

#include <string>

#include "core/settings.h"
#include "platform/cp437.h"
#include "platform/names.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

constexpr int NAME_COLUMN = 1;
constexpr int LEGEND_COLUMN = 19;
// Between the name and the legend: "UTF8" when the file is read as UTF-8.
constexpr int READING_COLUMN = 14;

const std::string& legend() {
    static const std::string text = [] {
        std::string cells;
        // Converted once, on the first call, so that each arrow or dot is one byte and one cell.
        utf8ToCp437("[~Esc~~]  [~Page∙Up~] [↑] [↓] [~Page∙Dn~]    [~Home~] [~End~]    ", cells);
        return cells;
    }();
    return text;
}

}  // namespace

void clearKeyBarRow() {
    const KeptScreenState kept;
    ScreenState& s = screenState();
    s.window = WindowRect{KEY_BAR_ROW, 0, KEY_BAR_ROW, 79};
    s.attribute = settings.markColour;
    clearWindow();
}

void drawKeyBar() {
    clearKeyBarRow();
    const KeptScreenState kept;
    ScreenState& s = screenState();
    s.attribute = settings.highlightColour;
    s.transparentSpaces = true;
    drawTextAt(KEY_BAR_ROW, LEGEND_COLUMN, legend().c_str());
    s.transparentSpaces = false;
    s.attribute = settings.markColour;
    const bool utf8 = viewerState().reading == TextReading::utf8;
    // Keeps one blank cell after the name: 14 - 1 - 1 = 12 cells before "UTF8", else 19 - 1 - 1 =
    // 17 before the legend.
    const size_t nameWidth = (utf8 ? READING_COLUMN - 1 : LEGEND_COLUMN - 1) - NAME_COLUMN;
    writeAt(KEY_BAR_ROW, NAME_COLUMN, settings.markColour,
            dos::fitCells(dos::shownRealName(viewerState().viewFileName), nameWidth));
    if (utf8) drawTextAt(KEY_BAR_ROW, READING_COLUMN, "UTF8");
}

KeyBarZone keyBarZoneAt(int column) {
    struct Zone {
        int first, last;
        KeyBarZone zone;
    };
    // Both ends are inclusive and count the brackets: "[~Esc~~]" is 8 cells from column 19, so 19
    // to 26. Gaps such as 27 and 28 give none.
    static constexpr Zone ZONES[] = {
        {19, 26, KeyBarZone::esc},      {29, 39, KeyBarZone::pageUp},   {41, 43, KeyBarZone::lineUp},
        {45, 47, KeyBarZone::lineDown}, {49, 59, KeyBarZone::pageDown}, {64, 71, KeyBarZone::home},
        {73, 79, KeyBarZone::end},
    };
    for (const Zone& z : ZONES)
        if (column >= z.first && column <= z.last) return z.zone;
    return KeyBarZone::none;
}

}  // namespace kd
