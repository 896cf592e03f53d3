// The home screen's fixed rows: title and path, menu bar with margins, status line and
// switches, the Page Down hint and the root label.
#include "browser/browser_screen.h"

#include <cstdio>
#include <string>

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/file_info.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/frames.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int STATUS_ROW = 24;
constexpr int BOX_TEXT_COLUMN = 43;
constexpr int BLINK_GLYPH_COLUMN = 70;
constexpr int SOUND_GLYPH_COLUMN = 72;
constexpr int AUTO_TAG_GLYPH_COLUMN = 74;
constexpr int LINE_NUMBER_GLYPH_COLUMN = 76;
constexpr int FILTER_GLYPH_COLUMN = 78;
constexpr uint8_t CURSOR_BLINK_BIT = 0x80;
constexpr uint8_t TITLE_JOINT = 0xCB;  // ╦
constexpr const char* TITLE_TEXT = " KORDANE V6.4 ";
constexpr const char* PAGE_DOWN_HINT = "[~Page Dn~]";
constexpr const char* ROOT_LABEL = ".  ROOT    ";

void drawSwitchGlyph(int column, uint8_t glyph, bool active) {
    writeCharAt(STATUS_ROW, column, active ? settings.cursorColour : settings.highlightColour, glyph);
}

void drawBoxGraphicsText() {
    writeAt(STATUS_ROW, BOX_TEXT_COLUMN, settings.highlightColour,
            settings.boxGraphics == 0 ? "IBM Box Graphics         " : "User Defined Box Graphics");
    writeCharAt(STATUS_ROW, 68, settings.highlightColour, FRAME_VERTICAL);
}

bool inRootDirectory() {
    const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    return directory.ok() && directory.value.empty();
}

}  // namespace

void drawBrowserFrame() {
    clearArea(3, 0, 3, 79, settings.normalColour);
    drawMenuBar();
    writeAt(2, 3, settings.todayColour, ":Margins:");
    drawMargins();
    showFreeSpace();
    if (browserState().onFirstPage && !inRootDirectory())
        writeAt(GRID_TOP_ROW, GRID_FIRST_COLUMN, settings.highlightColour, ROOT_LABEL);
    drawStatusLine();
    if (dirTable().shownCount > 112) writeAt(4, 1, settings.markColour, PAGE_DOWN_HINT);
    // Row 0's joint comes with the title line, so that a long path is drawn over it.
    drawTitleLine();
}

void drawMargins() {
    const bool compressed = settings.compressOn != 0;
    const uint8_t colour = compressed ? settings.highlightColour : settings.normalColour;
    const unsigned left = compressed ? settings.compressLeftMargin : settings.leftMargin;
    const unsigned right = compressed ? settings.compressRightMargin : settings.rightMargin;
    char text[8];
    std::snprintf(text, sizeof text, "%2u", left);
    writeAt(3, 3, colour, text, 6);
    std::snprintf(text, sizeof text, "%5u", right);
    writeAt(3, 9, colour, text, 14);
}

void drawTitleLine() {
    // The frame's top line under the title and path, so a shorter path leaves nothing behind.
    for (int column = 17; column <= 78; ++column)
        writeCharAt(0, column, settings.normalColour, column == 38 ? TITLE_JOINT : FRAME_HORIZONTAL);
    drawTitle();
    std::string path;
    path += static_cast<char>('A' + dos::currentDrive());
    path += ":\\";
    if (const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE); directory.ok())
        path += directory.value;
    writeAt(0, 22, settings.markColour, path, 78);
    // A directory larger than the table: the title says how much of it is not shown.
    if (const uint32_t leftOut = dirTable().leftOut; leftOut > 0) {
        const std::string note = " " + std::to_string(leftOut) + " more not listed ";
        writeAt(0, 79 - static_cast<int>(note.size()), settings.markColour, note);
    }
}

void drawTitle() {
    writeCharAt(0, 0, settings.normalColour, FRAME_TOP_LEFT);
    writeAt(0, 1, settings.markColour, TITLE_TEXT);
    writeAt(0, 15, settings.normalColour, "\xCD\xCD");
}

void drawStatusLine() {
    clearArea(STATUS_ROW, 0, STATUS_ROW, 79, settings.highlightColour);
    writeAt(STATUS_ROW, 0, settings.highlightColour,
            "INS\xBA Pmode:  \xBA Header:     \xBA All Tag Tog \xBA");
    writeCharAt(STATUS_ROW, 12, settings.highlightColour,
                static_cast<uint8_t>('0' + settings.printMode % 10));
    writeAt(STATUS_ROW, 22, settings.highlightColour, settings.headerOff == 0 ? " ON  " : " OFF ");
    drawBoxGraphicsText();
    drawSwitchGlyph(BLINK_GLYPH_COLUMN, 0x0F, (settings.cursorColour & CURSOR_BLINK_BIT) != 0);
    drawSwitchGlyph(SOUND_GLYPH_COLUMN, 0x0E, settings.soundOff == 0);
    drawSwitchGlyph(AUTO_TAG_GLYPH_COLUMN, 0x11, settings.autoTagAdvance != 0);
    drawSwitchGlyph(LINE_NUMBER_GLYPH_COLUMN, '#', settings.lineNumbers != 0);
    drawSwitchGlyph(FILTER_GLYPH_COLUMN, 0x15, settings.filterOn != 0);
}

void drawHomeScreen() {
    BrowserState& state = browserState();
    state.cursor = GridCell{};
    drawBrowserFrame();
    paintCell(state.cursor, settings.cursorColour);
    drawTitleLine();
    moveTo(state.cursor.row, state.cursor.column);
}

CursorEntry cursorEntryKind() {
    const auto attributes = dos::getAttributes(readCellName(browserState().cursor));
    if (!attributes.ok()) return CursorEntry::notFound;
    return attributes.value == ATTR_DIRECTORY_ENTRY ? CursorEntry::directory : CursorEntry::file;
}

void toggleInfoDisplay() {
    BrowserState& state = browserState();
    state.infoDisplayOn = !state.infoDisplayOn;
    if (!state.infoDisplayOn) clearArea(1, 1, 1, 78, settings.normalColour);
}

void toggleCursorBlink() {
    settings.cursorColour ^= CURSOR_BLINK_BIT;
    drawSwitchGlyph(BLINK_GLYPH_COLUMN, 0x0F, (settings.cursorColour & CURSOR_BLINK_BIT) != 0);
}

void toggleAutoTagAdvance() {
    settings.autoTagAdvance = settings.autoTagAdvance ? 0 : 1;
    drawSwitchGlyph(AUTO_TAG_GLYPH_COLUMN, 0x11, settings.autoTagAdvance != 0);
}

void toggleSound() {
    settings.soundOff = settings.soundOff ? 0 : 1;
    drawSwitchGlyph(SOUND_GLYPH_COLUMN, 0x0E, settings.soundOff == 0);
}

void toggleBoxGraphics() {
    settings.boxGraphics = settings.boxGraphics ? 0 : 1;
    drawBoxGraphicsText();
}

void toggleFilter() {
    settings.filterOn = settings.filterOn ? 0 : 1;
    drawSwitchGlyph(FILTER_GLYPH_COLUMN, 0x15, settings.filterOn != 0);
}

}  // namespace kd
