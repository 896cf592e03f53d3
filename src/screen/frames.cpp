/*
 * Draws by way of the screen writer's shared state: drawFrame takes its rectangle from the current
 * window, and drawFrameAround and drawMenuBar set up that state under a KeptScreenState before
 * they draw. paintBar instead changes attribute bytes directly in the console's video memory.
 * Clicks on the menu bar take two steps, from column to command and from command to letter, and
 * the column table there must agree with the text drawn here.
 */
#include "screen/frames.h"

#include <iterator>
#include <string>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int FIRST_BAR_ROW = 4;

void putCellAt(int row, int column, uint8_t character) {
    moveTo(row, column);
    putCell(character);
}

// The three lines that open the top frame into the menu bar, as one display string with
// the command letters marked for highlightColour. The trailing spaces belong to the lines.
const std::string& menuBarText() {
    // Built on the first call and kept, so the c_str pointer taken from it stays valid.
    static const std::string text = [] {
        static constexpr const char* LINES[] = {
            "╠══════════════╦═══════╦═══════╦══════╬═════════╦═════╦══════╦══════╦══════════╣",
            "║L:    R:      ║ View  ║ Print ║ File ║ X Drive ║ Dir ║ Set  ║ Help ║ Quit Ko  ║ ",
            "╚══════════════╩═══════╩═══════╩══════╩═════════╩═════╩══════╩══════╩══════════╝ ",
        };
        // Cell indexes into the middle line before any mark is inserted: V of View is cell 17, Q
        // of Quit is cell 70. A change to that line's wording needs new columns here and new
        // limits in menuBarCommandAt.
        static constexpr int LETTER_COLUMNS[] = {17, 25, 33, 40, 50, 56, 63, 70};
        std::string out;
        for (const char* line : LINES) {
            std::string cells;
            // Converted before the marks go in, because a box character takes three bytes in UTF-8
            // but one in CP437; only then does a byte index equal a screen column.
            utf8ToCp437(line, cells);
            if (line == LINES[1]) {
                // Right to left, so that an insertion does not shift the columns still to be
                // marked; going the other way, the mark at 17 would push the P of Print from 25 to
                // 26. The index is signed so that the loop can end below 0.
                for (int i = std::size(LETTER_COLUMNS) - 1; i >= 0; --i)
                    cells.insert(LETTER_COLUMNS[i], 1, '\x01');
            }
            // Separates the lines only: none comes before the first or after the last.
            if (!out.empty()) out += '\r';
            out += cells;
        }
        return out;
    }();
    return text;
}

}  // namespace

// The loops leave out the corners, which are written last, so each border cell is written once.
// For top 5, left 20, bottom 7, right 60 the sides fill row 6 and the edges fill columns 21 to 59.
void drawFrame() {
    ScreenState& s = screenState();
    const int t = s.window.top, l = s.window.left, b = s.window.bottom, r = s.window.right;
    // Hidden while the cells change, so that the pointer does not sit on one being rewritten; the
    // matching showPointer must be reached on every way out.
    hidePointer();
    for (int row = t + 1; row <= b - 1; ++row) {
        putCellAt(row, l, FRAME_VERTICAL);
        putCellAt(row, r, FRAME_VERTICAL);
    }
    for (int column = l + 1; column <= r - 1; ++column) {
        putCellAt(t, column, FRAME_HORIZONTAL);
        putCellAt(b, column, FRAME_HORIZONTAL);
    }
    putCellAt(t, l, FRAME_TOP_LEFT);
    putCellAt(b, r, FRAME_BOTTOM_RIGHT);
    putCellAt(t, r, FRAME_TOP_RIGHT);
    putCellAt(b, l, FRAME_BOTTOM_LEFT);
    showPointer();
}

void drawFrameAround(const WindowRect& rect, uint8_t attribute) {
    // Must be a named object declared before the assignments: it holds the old state and puts it
    // back when the function returns, after the frame is drawn.
    const KeptScreenState kept;
    screenState().window = rect;
    screenState().attribute = attribute;
    drawFrame();
}

void paintBar(int row, uint8_t attribute) {
    // Besides sparing the top rows, this keeps the video index below from running past the last
    // row.
    if (row < FIRST_BAR_ROW || row >= SCREEN_ROWS) return;
    const WindowRect& w = screenState().window;
    hidePointer();
    uint8_t* video = console().video();
    // The screen limit stops a window that is too wide from colouring the start of the next row.
    for (int column = w.left; column <= w.right - 1 && column < SCREEN_COLUMNS; ++column) {
        // A cell is two bytes, character then attribute, hence the + 1. With 80 columns, row 5
        // column 10 has its attribute at (5 * 80 + 10) * 2 + 1 = 821.
        video[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
    }
    showPointer();
}

void drawMenuBar() {
    const KeptScreenState kept;
    ScreenState& s = screenState();
    s.attribute = settings.normalColour;
    s.window.left = 0;
    drawTextAt(2, 0, menuBarText().c_str());
}

MenuBarCommand menuBarCommandAt(int column) {
    struct Span {
        int last;
        MenuBarCommand command;
    };
    // Last column of each command in ascending order; the first span that reaches the column wins.
    // Column 23, the bar left of Print, is past 22 and so gives print, while the bar at 15 still
    // belongs to margins. Column 79 and beyond match nothing.
    static constexpr Span SPANS[] = {
        {15, MenuBarCommand::margins}, {22, MenuBarCommand::view},   {30, MenuBarCommand::print},
        {37, MenuBarCommand::file},    {47, MenuBarCommand::xDrive}, {53, MenuBarCommand::dir},
        {60, MenuBarCommand::set},     {67, MenuBarCommand::help},   {78, MenuBarCommand::quit},
    };
    // Without this test a negative column would pass the first comparison and count as margins.
    if (column < 0) return MenuBarCommand::none;
    for (const Span& span : SPANS) {
        if (column <= span.last) return span.command;
    }
    return MenuBarCommand::none;
}

uint8_t menuBarLetter(MenuBarCommand command) {
    switch (command) {
        case MenuBarCommand::view: return 'V';
        case MenuBarCommand::print: return 'P';
        case MenuBarCommand::file: return 'F';
        case MenuBarCommand::xDrive: return 'X';
        case MenuBarCommand::dir: return 'D';
        case MenuBarCommand::set: return 'S';
        case MenuBarCommand::help: return 'H';
        case MenuBarCommand::quit: return 'Q';
        // Listed by name instead of a default, so a compiler's switch warning can point out a
        // command added to the enum but not handled here.
        case MenuBarCommand::margins:
        case MenuBarCommand::none: break;
    }
    return 0;
}

}  // namespace kd
