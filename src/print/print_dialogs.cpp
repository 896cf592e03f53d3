/*
 * Asks the questions of a print run in popup windows and leaves the answers in the print job or in
 * the copy counts of the page. For a single file the job calls confirmPrintFile first and
 * askPageRange after it; for a tagged file it calls showCopies instead. Typed numbers come through
 * readNumber, whose result keeps Esc, an empty entry and a non-number apart so that each dialog
 * can treat them differently.
 */
#include "print/print_dialogs.h"

#include <cstring>
#include <optional>

#include "browser/browser_state.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "format/print_job_state.h"
#include "print/print_window.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// One byte less than the field, so a zero still follows the longest name.
constexpr int TYPED_NAME_CAPACITY = FILE_NAME_BYTES - 1;
constexpr WindowRect RANGE_DIALOG{10, 25, 15, 55};
constexpr WindowRect COPIES_DIALOG{1, 5, 3, 27};

// Moves the writer and the hardware cursor to a cell and shows the cursor.
void cursorAt(int row, int column) {
    moveTo(row, column);
    placeCursor();
    showCursor();
}

// A number typed in a field of at most width characters at row, column; nothing when
// cancelled, 0 for an empty entry that means nothing was typed.
struct NumberEntry {
    // At most one of the two flags is set, and value is absent with either, so a caller that
    // treats all failures alike can test value alone.
    bool cancelled = false;
    bool empty = false;
    std::optional<uint16_t> value;  // absent for a non-number (the beep has sounded)
};

NumberEntry readNumber(int row, int column, uint8_t width) {
    cursorAt(row, column);
    LineStorage<5> storage;
    // The first byte carries the field width to the editor; the callers pass 3, so a number stays
    // at or below 999.
    storage.bytes[0] = width;
    const LineBuffer line = storage.buffer();
    const EditResult result = editLine(line);
    hideCursor();
    if (result.cancelled) return {true, false, std::nullopt};
    if (result.count == 0) return {false, true, std::nullopt};
    return {false, false, parseNumber(line)};
}

// A new name typed over a wider window, its first key already pressed.
bool typeFileName(const GridCell& cell, KeyCode firstKey) {
    PrintJob& job = printJobState();
    const WindowRect wide{uint8_t(cell.row - 1), 1, uint8_t(cell.row + 1), 69};
    Popup window(wide, settings.highlightColour);
    cursorAt(cell.row, 2);
    LineStorage<TYPED_NAME_CAPACITY> storage;
    const LineBuffer line = storage.buffer();
    // The key that left the confirmation box goes in as the first one, so it is not lost from the
    // name.
    const EditResult result = editLine(line, firstKey);
    if (result.cancelled) return false;
    // Clearing the whole field removes the tail of a longer old name and ends the new one with a
    // zero.
    std::memset(job.fileName, 0, FILE_NAME_BYTES);
    std::memcpy(job.fileName, line.text(), result.count);
    return true;
}

// What the first look at the confirmation box got.
enum class Confirm { yes, no, newName };

Confirm askOverCell(const GridCell& cell, KeyCode& firstKey) {
    PrintJob& job = printJobState();
    const WindowRect around{uint8_t(cell.row - 1), uint8_t(cell.column - 1), uint8_t(cell.row + 1),
                            uint8_t(cell.column + 13)};
    Popup window(around, settings.highlightColour);
    if (job.taggedFound) return Confirm::no;
    writeAt(cell.row, cell.column, settings.highlightColour, job.fileName, cell.column + 12);
    cursorAt(cell.row, cell.column);
    // Drops earlier presses, so that a click made before the box appeared does not answer it.
    forgetPresses();
    firstKey = waitKeyOrClick();
    if (firstKey == 0) {
        readMouseOrPresses();
        // The button is read before the wait for its release, when it is still down.
        const bool right = mouseState().rightDown;
        waitMouseRelease();
        return right ? Confirm::no : Confirm::yes;
    }
    if (keyChar(firstKey) == CHAR_ENTER) return Confirm::yes;
    if (keyChar(firstKey) == CHAR_ESC || keyScan(firstKey) == SCAN_ESC) return Confirm::no;
    return Confirm::newName;
}

}  // namespace

bool confirmPrintFile() {
    PrintJob& job = printJobState();
    const GridCell cell = browserState().cursor;
    KeyCode firstKey = 0;
    const Confirm answer = askOverCell(cell, firstKey);
    bool confirmed = answer == Confirm::yes;
    if (answer == Confirm::newName) {
        // Emptied before the editor opens: if the typing is cancelled, no old name is left behind
        // and the answer is a refusal.
        job.fileName[0] = 0;
        confirmed = typeFileName(cell, firstKey);
    }
    hideCursor();
    flushKeyboard();
    job.singleFileRun = true;
    return confirmed;
}

// An empty or zero first page means 1, and an empty last page means the first page alone: 5 and
// then Enter prints page 5 only. After 5, a last page of 3 is asked again. Cancelling the second
// question leaves firstPage changed but pageRangeSet untouched.
bool askPageRange() {
    PrintJob& job = printJobState();
    Popup dialog(RANGE_DIALOG, settings.highlightColour);
    const uint8_t colour = settings.highlightColour;
    for (;;) {
        clearArea(11, 27, 11, 46, colour);
        writeAt(11, 27, colour, "Start at page:");
        const NumberEntry first = readNumber(11, 41, 3);
        if (first.cancelled) return false;
        if (first.empty) {
            job.firstPage = 1;
            break;
        }
        if (first.value) {
            job.firstPage = *first.value < 1 ? 1 : *first.value;
            break;
        }
    }
    for (;;) {
        clearArea(14, 27, 14, 46, colour);
        writeAt(14, 27, colour, "Last page    :");
        const NumberEntry last = readNumber(14, 41, 3);
        if (last.cancelled) return false;
        if (last.empty) {
            job.lastPage = job.firstPage;
            break;
        }
        if (last.value && *last.value >= job.firstPage) {
            job.lastPage = *last.value;
            break;
        }
    }
    job.pastLastPage = false;
    job.pageRangeSet = true;
    return true;
}

void askCopies() {
    const GridCell cell = browserState().cursor;
    if (!cellTagged(cell)) return;
    Popup dialog(COPIES_DIALOG, settings.markColour);
    writeAt(2, 6, settings.markColour, "How many copies?");
    screenState().attribute = settings.markColour;
    const NumberEntry entry = readNumber(2, 23, 3);
    // Esc, an empty entry and a non-number all leave the old count in place.
    if (!entry.value) return;
    // Limited before the narrowing to eight bits: 300 becomes 99, where the cast alone would give
    // 44.
    const uint8_t copies = uint8_t(*entry.value > MAX_COPIES ? MAX_COPIES : *entry.value);
    copyCounts()[cellIndex(cell)] = copies;
    printJobState().copiesLeft = copies;
}

// printTaggedFile calls this while the cursor is still on the tagged cell; after the step to the
// next cell it would load another file's count.
void showCopies() {
    const uint8_t copies = copyCounts()[cellIndex(browserState().cursor)];
    clearArea(0, 0, 0, 16, settings.markColour);
    writeAt(0, 1, settings.markColour, "Copies:");
    writeNumberAt(0, 9, settings.markColour, copies, 5);
    printJobState().copiesLeft = copies;
}

}  // namespace kd
