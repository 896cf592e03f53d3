/*
 * Runs the screen on which the print layout is edited, writing each accepted value straight into
 * the global settings, so leaving with Esc undoes nothing. Keys and mouse clicks are both reduced
 * to one command letter, which layoutKey carries out. A switch redraws only its own cells, while
 * the dialogs and the reset redraw the whole screen. The dialogs finish by adjusting related
 * figures to each other, so a right margin keeps its distance from the left one and a page is
 * never shorter than its skipped lines.
 */
#include "print/layout_options.h"

#include <optional>

#include "print/print_window.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect OUTER_WINDOW{7, 14, 24, 52};
constexpr WindowRect INNER_WINDOW{8, 15, 23, 51};
// The dialog's rectangle moved one row down and one column right, so that a strip of it shows past
// the dialog's lower and right edges.
constexpr WindowRect SHADOW_WINDOW{11, 21, 16, 61};
constexpr WindowRect DIALOG_WINDOW{10, 20, 15, 60};
constexpr int TEXT_COLUMN = 17;
constexpr int FIGURE_COLUMN = 35;
constexpr int SECOND_FIGURE_COLUMN = 41;
constexpr int SKIP_COLUMN = 44;
constexpr int SWITCH_COLUMN = 41;
constexpr int RESET_COLUMN = 36;
constexpr int DIALOG_TEXT_COLUMN = 25;
constexpr int DIALOG_VALUE_ROW = 14;
constexpr int DIALOG_VALUE_COLUMN = 33;
constexpr int DIALOG_ENTRY_ROW = 13;
constexpr int DIALOG_ENTRY_COLUMN = 34;

// The values are screen rows, used both for drawing and by keyOfClick, so moving a switch here
// moves its click target too.
enum SwitchRow { SMART_ROW = 16, STRIP_ROW = 18, TRIM_ROW = 20, DELETE_ROW = 22 };

// Both texts are five characters wide, so either one fully covers the other.
void drawSwitch(int row, uint8_t value) {
    writeAt(row, SWITCH_COLUMN, settings.normalColour, value ? " ON  " : " OFF ");
}

// Clears the inner window and draws every line and figure of the screen.
void drawLayoutScreen() {
    const uint8_t colour = settings.highlightColour;
    clearArea(INNER_WINDOW.top, INNER_WINDOW.left, INNER_WINDOW.bottom, INNER_WINDOW.right, colour);
    // drawFrame takes no arguments, so the window and attribute it works with are set in the
    // shared screen state first.
    screenState().window = INNER_WINDOW;
    screenState().attribute = colour;
    drawFrame();
    writeAt(8, 25, settings.markColour, " [R]eset  (\xFE) ");
    writeAt(10, TEXT_COLUMN, colour, "[C]ompress Marg.L:    R:    ");
    writeAt(12, TEXT_COLUMN, colour, "[M]argins       L:    R:    ");
    writeAt(14, TEXT_COLUMN, colour, "[P]age     length:    Skip:    ");
    writeAt(SMART_ROW, TEXT_COLUMN, colour, "[S]mart mode");
    writeAt(STRIP_ROW, TEXT_COLUMN, colour, "[L]inefeed strip");
    writeAt(TRIM_ROW, TEXT_COLUMN, colour, "[T]rim leading spaces");
    writeAt(DELETE_ROW, TEXT_COLUMN, colour, "[D]elete left margin");
    writeNumberAt(10, FIGURE_COLUMN, colour, settings.compressLeftMargin, 3);
    writeNumberAt(10, SECOND_FIGURE_COLUMN, colour, settings.compressRightMargin, 5);
    writeNumberAt(12, FIGURE_COLUMN, colour, settings.leftMargin, 3);
    writeNumberAt(12, SECOND_FIGURE_COLUMN, colour, settings.rightMargin, 5);
    writeNumberAt(14, FIGURE_COLUMN, colour, settings.pageLength, 3);
    writeNumberAt(14, SKIP_COLUMN, colour, settings.skipLines, 3);
    drawSwitch(SMART_ROW, settings.smartMode);
    drawSwitch(STRIP_ROW, settings.linefeedStrip);
    drawSwitch(TRIM_ROW, settings.trimLeadingSpaces);
    drawSwitch(DELETE_ROW, settings.deleteLeftMargin);
}

// The two windows every dialog of the screen opens: a shadow and the framed dialog.
class DialogWindows {
public:
    DialogWindows()
        : shadow_(SHADOW_WINDOW, settings.markColour, PopupFrame::none),
          dialog_(DIALOG_WINDOW, settings.normalColour) {}
    // Clears the dialog and draws its frame again, for the second question.
    void clear() {
        screenState().window = DIALOG_WINDOW;
        screenState().attribute = settings.normalColour;
        clearWindow();
        drawFrame();
    }

private:
    // The order of these two members matters: the shadow is opened first so that the dialog lies
    // over it, and they are destroyed in reverse, the dialog first.
    Popup shadow_;
    Popup dialog_;
};

// What one question of a dialog got.
enum class Answer { value, empty, cancelled, invalid };
// value means something only with Answer::value. Callers must treat the other answers apart, since
// the second question of a dialog is repeated on empty but given up on cancelled or invalid.
struct Entry {
    Answer answer = Answer::cancelled;
    uint16_t value = 0;
};

// Writes a question's lines from row 11 (the first on row 11 or row 12) and the current
// value, then reads at most width characters.
Entry ask(const char* question, bool onSecondLine, uint16_t current, int valueWidth, uint8_t width) {
    const uint8_t colour = settings.normalColour;
    writeNumberAt(DIALOG_VALUE_ROW, DIALOG_VALUE_COLUMN, colour, current, valueWidth);
    writeAt(onSecondLine ? 12 : 11, DIALOG_TEXT_COLUMN, colour, question);
    writeAt(14, DIALOG_TEXT_COLUMN, colour, "Set at:");
    writeAt(15, DIALOG_TEXT_COLUMN, colour, "[Esc] to leave");
    screenState().attribute = colour;
    moveTo(DIALOG_ENTRY_ROW, DIALOG_ENTRY_COLUMN);
    placeCursor();
    showCursor();
    LineStorage<5> storage;
    // Byte 0 tells the editor how many characters it may take. It must not exceed the five the
    // storage is made for; five digits are enough for the largest right margin, 32768.
    storage.bytes[0] = width;
    const LineBuffer line = storage.buffer();
    const EditResult result = editLine(line);
    hideCursor();
    // Tested before the count, so that Esc on an empty line is not taken for an empty answer,
    // which would bring the second question back instead of leaving it.
    if (result.cancelled) return {Answer::cancelled, 0};
    if (result.count == 0) return {Answer::empty, 0};
    const std::optional<uint16_t> number = parseNumber(line);
    if (!number) return {Answer::invalid, 0};
    return {Answer::value, *number};
}

// The margin dialog on one pair of margins.
void editMarginPair(Word16& left, Word16& right) {
    DialogWindows windows;
    const Entry first = ask("Enter Left  Margin ( 0 for none )", false, left, 3, 3);
    // Esc or an invalid number here keeps the old left margin, and the second question still
    // follows.
    if (first.answer == Answer::value) left = first.value;
    for (;;) {
        windows.clear();
        const Entry second = ask("Enter Right Margin ( 0 for none )", true, right, 5, 5);
        if (second.answer == Answer::empty) continue;
        if (second.answer == Answer::value) right = limitRightMargin(second.value, left);
        break;
    }
    // Applied even when the second question was cancelled, because the left margin may have
    // changed: with a right margin of 80 and a new left one of 70, the right becomes 90.
    right = limitRightMargin(right, left);
}

uint16_t capPageFigure(uint16_t value) { return value > MAX_PAGE_FIGURE ? MAX_PAGE_FIGURE : value; }

// Any value but 0 turns into 0, so a flipped switch holds exactly 0 or 1.
void flip(uint8_t& value) { value = value ? 0 : 1; }

// One key of the screen; false when it leaves. Redraws what the key changed.
bool layoutKey(uint8_t key) {
    switch (key) {
        case CHAR_ESC: return false;
        // The cases that break go on to the full redraw, since they may change several figures;
        // the switches return early after drawing their own.
        case 'R': resetLayout(); break;
        case 'M': editMargins(); break;
        case 'C': editCompressMargins(); break;
        case 'P': editPageLength(); break;
        case 'S':
            flip(settings.smartMode);
            drawSwitch(SMART_ROW, settings.smartMode);
            return true;
        case 'L':
            flip(settings.linefeedStrip);
            drawSwitch(STRIP_ROW, settings.linefeedStrip);
            return true;
        case 'T':
            flip(settings.trimLeadingSpaces);
            // Trimming and margin deletion exclude each other: turning one on turns the other off,
            // while turning one off leaves the other alone. Both are therefore redrawn.
            if (settings.trimLeadingSpaces) settings.deleteLeftMargin = 0;
            drawSwitch(TRIM_ROW, settings.trimLeadingSpaces);
            drawSwitch(DELETE_ROW, settings.deleteLeftMargin);
            return true;
        case 'D':
            flip(settings.deleteLeftMargin);
            if (settings.deleteLeftMargin) settings.trimLeadingSpaces = 0;
            drawSwitch(TRIM_ROW, settings.trimLeadingSpaces);
            drawSwitch(DELETE_ROW, settings.deleteLeftMargin);
            return true;
        default: return true;
    }
    drawLayoutScreen();
    return true;
}

// The key a left click on the screen stands for, by the pointer's row; 0 for none.
uint8_t keyOfClick(CellPosition cell) {
    switch (cell.row) {
        // Only the mark itself reacts on this row: the reset text starts at column 25 and the mark
        // is its twelfth character, 25 + 11 = 36. The rows below react at any column.
        case 8: return cell.column == RESET_COLUMN ? 'R' : 0;
        case 10: return 'C';
        case 12: return 'M';
        case 14: return 'P';
        case SMART_ROW: return 'S';
        case STRIP_ROW: return 'L';
        case TRIM_ROW: return 'T';
        case DELETE_ROW: return 'D';
        default: return 0;
    }
}

}  // namespace

uint16_t limitRightMargin(uint32_t entered, uint16_t left) {
    // Worked out in 32 bits so that left + 20 cannot wrap. With a left margin of 10, an entry of
    // 25 becomes 30 and 40000 becomes 32768, while 0 stays 0 and means no right margin.
    uint32_t right = entered > MAX_RIGHT_MARGIN ? MAX_RIGHT_MARGIN : entered;
    if (right != 0 && right <= uint32_t(left) + MIN_TEXT_WIDTH) right = uint32_t(left) + MIN_TEXT_WIDTH;
    return uint16_t(right);
}

void editMargins() { editMarginPair(settings.leftMargin, settings.rightMargin); }

void editCompressMargins() { editMarginPair(settings.compressLeftMargin, settings.compressRightMargin); }

void editPageLength() {
    DialogWindows windows;
    const Entry length = ask("Enter Printer's Lines per Page", false, settings.pageLength, 3, 3);
    if (length.answer == Answer::value) settings.pageLength = capPageFigure(length.value);
    for (;;) {
        windows.clear();
        const Entry skip = ask("Enter lines to skip. (usually 8)", true, settings.skipLines, 3, 3);
        if (skip.answer == Answer::empty) continue;
        if (skip.answer == Answer::value) settings.skipLines = capPageFigure(skip.value);
        break;
    }
    // The page grows to hold the skipped lines, so the subtraction cannot wrap below zero. A
    // length of 66 with 8 skipped gives 58 print lines; with 70 skipped the length becomes 70 and
    // 0 are left.
    if (settings.skipLines > settings.pageLength) settings.pageLength = settings.skipLines;
    settings.printLines = uint16_t(settings.pageLength - settings.skipLines);
}

// Copies field by field because the settings also hold values that are not on this screen and must
// survive, such as the output device. A value added to the screen needs a line here. printLines
// comes along because it depends on the two page figures.
void resetLayout() {
    const Settings defaults = builtInSettings();
    settings.leftMargin = defaults.leftMargin;
    settings.compressLeftMargin = defaults.compressLeftMargin;
    settings.rightMargin = defaults.rightMargin;
    settings.compressRightMargin = defaults.compressRightMargin;
    settings.smartMode = defaults.smartMode;
    settings.linefeedStrip = defaults.linefeedStrip;
    settings.printLines = defaults.printLines;
    settings.pageLength = defaults.pageLength;
    settings.skipLines = defaults.skipLines;
    settings.deleteLeftMargin = defaults.deleteLeftMargin;
    settings.trimLeadingSpaces = defaults.trimLeadingSpaces;
}

void layoutOptions() {
    Popup outer(OUTER_WINDOW, settings.markColour);
    Popup inner(INNER_WINDOW, settings.highlightColour);
    // The figures 8 and 22 are the first and last rows that keyOfClick answers to.
    setPointerBox(16, 50, 8, 22);
    cellToPointer(10, 16);
    movePointer();
    drawLayoutScreen();
    for (;;) {
        forgetPresses();
        const KeyCode key = waitKeyOrClick();
        uint8_t command = toUpper(keyChar(key));
        // A key of 0 stands for the mouse. Button and cell are read before the wait for the
        // release, so the command is taken from where the button was pressed, not from where it
        // was let go.
        if (key == 0) {
            readMouseOrPresses();
            const bool right = mouseState().rightDown;
            const CellPosition cell = pointerCell();
            waitMouseRelease();
            if (right) return;
            command = keyOfClick(cell);
            if (command == 0) continue;
        } else if (isExtendedKey(key)) {
            // Dropped before the character part of such a key could be taken for a command letter.
            continue;
        }
        if (!layoutKey(command)) return;
    }
}

}  // namespace kd
