// The home screen's fixed rows: title and path, menu bar with margins, status line and
// switches, the Page Down hint and the root label.
#include "browser/browser_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/file_info.h"
#include "browser/page_grid.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "screen/frames.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int STATUS_ROW = 24;
constexpr uint8_t CURSOR_BLINK_BIT = 0x80;
constexpr uint8_t TITLE_JOINT = 0xCB;  // ╦
constexpr const char* TITLE_TEXT = " KORDANE V6.4 ";
constexpr const char* PAGE_DOWN_HINT = "[~Page Dn~]";
constexpr const char* ROOT_LABEL = ".  ROOT    ";
constexpr int PATH_COLUMN = 22;
// Row 0's room for the real name of the entry under the cursor: after the "╦" over the
// information line's divider, up to the frame piece before the corner.
constexpr int REAL_NAME_FIRST = 39;
constexpr int REAL_NAME_LAST = 77;
constexpr int REAL_NAME_LEAST = 8;

// The status line's stretches and what a left click on each does; a switch shows its glyph
// at its one column. The columns between them are separators.
struct StatusTarget {
    int first;  // columns, inclusive
    int last;
    StatusAction action;
    uint8_t glyph = 0;  // a switch's glyph; 0 for a stretch of text
};

constexpr StatusTarget STATUS_TARGETS[] = {
    {0, 2, StatusAction::statistics},              // "INS"
    {4, 12, StatusAction::nextPrintMode},          // " Pmode: 0"
    {14, 26, StatusAction::header},                // " Header: ON  "
    {28, 40, StatusAction::tagAll},                // " All Tag Tog "
    {42, 68, StatusAction::boxGraphics},           // " IBM Box Graphics ...║"
    {70, 70, StatusAction::cursorBlink, 0x0F},     // ☼
    {72, 72, StatusAction::sound, 0x0E},           // ♫
    {74, 74, StatusAction::autoTagAdvance, 0x11},  // ◄
    {76, 76, StatusAction::lineNumbers, '#'},
    {78, 78, StatusAction::filter, 0x15},  // §
};

const StatusTarget& statusTarget(StatusAction action) {
    for (const StatusTarget& target : STATUS_TARGETS)
        if (target.action == action) return target;
    return STATUS_TARGETS[0];
}

bool switchOn(StatusAction action) {
    switch (action) {
        case StatusAction::cursorBlink: return (settings.cursorColour & CURSOR_BLINK_BIT) != 0;
        case StatusAction::sound: return settings.soundOff == 0;
        case StatusAction::autoTagAdvance: return settings.autoTagAdvance != 0;
        case StatusAction::lineNumbers: return settings.lineNumbers != 0;
        case StatusAction::filter: return settings.filterOn != 0;
        default: return false;
    }
}

// A switch's glyph: in cursorColour when it is on.
void drawSwitch(StatusAction action) {
    const StatusTarget& target = statusTarget(action);
    writeCharAt(STATUS_ROW, target.first, switchOn(action) ? settings.cursorColour : settings.highlightColour,
                target.glyph);
}

// The box graphics stretch: its text after a blank, and the separator at its end.
void drawBoxGraphicsText() {
    const StatusTarget& target = statusTarget(StatusAction::boxGraphics);
    writeAt(STATUS_ROW, target.first + 1, settings.highlightColour,
            settings.boxGraphics == 0 ? "IBM Box Graphics         " : "User Defined Box Graphics");
    writeCharAt(STATUS_ROW, target.last, settings.highlightColour, FRAME_VERTICAL);
}

// The DOS path comes without a leading backslash, so the root is an empty string. A failed call
// counts as not being in the root.
bool inRootDirectory() {
    const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    return directory.ok() && directory.value.empty();
}

// The drive and current directory row 0 shows from PATH_COLUMN.
std::string titlePath() {
    std::string path;
    path += static_cast<char>('A' + dos::currentDrive());
    path += ":\\";
    if (const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE); directory.ok())
        path += directory.value;
    return path;
}

// How many entries of a directory larger than the table are not listed, as row 0 says it at
// its end; "" when every entry is.
std::string leftOutNote() {
    const uint32_t leftOut = dirTable().leftOut;
    return leftOut > 0 ? " " + std::to_string(leftOut) + " more not listed " : std::string();
}

}  // namespace

void drawBrowserFrame() {
    // Row 3 is cleared first because drawMargins writes its numbers there.
    clearArea(3, 0, 3, 79, settings.normalColour);
    drawMenuBar();
    writeAt(2, 3, settings.todayColour, ":Margins:");
    drawMargins();
    showFreeSpace();
    if (browserState().onFirstPage && !inRootDirectory())
        writeAt(GRID_TOP_ROW, GRID_FIRST_COLUMN, settings.highlightColour, ROOT_LABEL);
    drawStatusLine();
    // 113 shown entries bring up the hint, 112 do not.
    if (dirTable().shownCount > 112) writeAt(4, 1, settings.markColour, PAGE_DOWN_HINT);
    // Row 0's joint comes with the title line, so that a long path is drawn over it.
    drawTitleLine();
}

void drawMargins() {
    const bool compressed = settings.compressOn != 0;
    const uint8_t colour = compressed ? settings.highlightColour : settings.normalColour;
    const unsigned left = compressed ? settings.compressLeftMargin : settings.leftMargin;
    const unsigned right = compressed ? settings.compressRightMargin : settings.rightMargin;
    // Screens open over the browser redraw the figures too; their writer stays where it was.
    const ScreenState writer = screenState();
    char text[8];
    std::snprintf(text, sizeof text, "%2u", left);
    writeAt(3, 3, colour, text, 6);
    std::snprintf(text, sizeof text, "%5u", right);
    writeAt(3, 9, colour, text, 14);
    screenState() = writer;
}

void drawTitleLine() {
    // The frame's top line under the title and path, so a shorter path leaves nothing behind.
    for (int column = 17; column <= 78; ++column)
        writeCharAt(0, column, settings.normalColour, column == 38 ? TITLE_JOINT : FRAME_HORIZONTAL);
    drawTitle();
    writeAt(0, PATH_COLUMN, settings.markColour, titlePath(), 78);
    // A directory larger than the table: the title says how much of it is not shown.
    if (const std::string note = leftOutNote(); !note.empty())
        writeAt(0, 79 - static_cast<int>(note.size()), settings.markColour, note);
}

void drawRealName() {
    // The room the path and its note leave on the frame's top line, drawn as frame again.
    const int from = std::max(REAL_NAME_FIRST, PATH_COLUMN + static_cast<int>(titlePath().size()) + 1);
    const std::string note = leftOutNote();
    const int to = note.empty() ? REAL_NAME_LAST : 79 - static_cast<int>(note.size()) - 2;
    for (int column = from; column <= to; ++column)
        writeCharAt(0, column, settings.normalColour, FRAME_HORIZONTAL);
    const GridCell cursor = browserState().cursor;
    if (!browserState().infoDisplayOn || cellEmpty(cursor)) return;
    const std::string shown = readCellName(cursor);
    const std::string real = dos::hostNameOf(shown);
    const std::string cells = dos::hostNameCells(real);
    const int room = to - from + 1 - 2;  // a blank either side
    if (real.empty() || cells == shown || room < REAL_NAME_LEAST) return;
    const std::string text = " " + dos::fitCells(cells, static_cast<size_t>(room)) + " ";
    writeAt(0, to + 1 - static_cast<int>(text.size()), settings.markColour, text);
}

void drawTitle() {
    writeCharAt(0, 0, settings.normalColour, FRAME_TOP_LEFT);
    writeAt(0, 1, settings.markColour, TITLE_TEXT);
    writeAt(0, 15, settings.normalColour, "\xCD\xCD");
}

StatusAction statusActionAt(int column) {
    for (const StatusTarget& target : STATUS_TARGETS)
        if (column >= target.first && column <= target.last) return target.action;
    return StatusAction::none;
}

void drawStatusLine() {
    clearArea(STATUS_ROW, 0, STATUS_ROW, 79, settings.highlightColour);
    writeAt(STATUS_ROW, 0, settings.highlightColour,
            "INS\xBA Pmode:  \xBA Header:     \xBA All Tag Tog \xBA");
    // The figure and the word end their stretches.
    writeCharAt(STATUS_ROW, statusTarget(StatusAction::nextPrintMode).last, settings.highlightColour,
                static_cast<uint8_t>('0' + settings.printMode % 10));
    writeAt(STATUS_ROW, statusTarget(StatusAction::header).last - 4, settings.highlightColour,
            settings.headerOff == 0 ? " ON  " : " OFF ");
    drawBoxGraphicsText();
    for (const StatusTarget& target : STATUS_TARGETS)
        if (target.glyph != 0) drawSwitch(target.action);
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
    // Any failed look-up is reported as notFound, whatever its cause.
    if (!attributes.ok()) return CursorEntry::notFound;
    return attributes.value == ATTR_DIRECTORY_ENTRY ? CursorEntry::directory : CursorEntry::file;
}

void toggleInfoDisplay() {
    BrowserState& state = browserState();
    state.infoDisplayOn = !state.infoDisplayOn;
    // Switching off wipes row 1 between the frame's sides. Switching on draws nothing here; the
    // browse loop paints the line on its next turn.
    if (!state.infoDisplayOn) clearArea(1, 1, 1, 78, settings.normalColour);
}

void toggleCursorBlink() {
    settings.cursorColour ^= CURSOR_BLINK_BIT;
    drawSwitch(StatusAction::cursorBlink);
}

void toggleAutoTagAdvance() {
    settings.autoTagAdvance = settings.autoTagAdvance ? 0 : 1;
    drawSwitch(StatusAction::autoTagAdvance);
}

void toggleSound() {
    settings.soundOff = settings.soundOff ? 0 : 1;
    drawSwitch(StatusAction::sound);
}

void toggleBoxGraphics() {
    settings.boxGraphics = settings.boxGraphics ? 0 : 1;
    drawBoxGraphicsText();
}

void toggleFilter() {
    settings.filterOn = settings.filterOn ? 0 : 1;
    drawSwitch(StatusAction::filter);
}

}  // namespace kd
