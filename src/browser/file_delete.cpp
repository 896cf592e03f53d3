// Deleting: every tagged file of the page, or the entry under the cursor.
#include <cstdio>
#include <string>

#include "browser/browser_state.h"
#include "browser/file_operations.h"
#include "browser/page_grid.h"
#include "browser/prompts.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/popup.h"
#include "screen/screen_area.h"

namespace kd {
namespace {

// Deletes the tagged files of the page or the single entry under the cursor, each time after a
// yes/no question in which Esc counts as no. The batch walks the page with the shared browser
// cursor: findNextTagged supplies a name, the file is deleted, and stepCursorToNextCell moves on.
// deleteTagged therefore saves the cursor and puts it back. The batch requests a rescan, while a
// single deletion only marks its cell.
constexpr WindowRect DELETE_WINDOW{1, 1, 4, 78};
constexpr int QUESTION_ROW = 1;

// Clears the delete window and draws its frame in cursorColour again.
void clearDeleteWindow() {
    // The shared attribute is set before each call because it supplies the colour; it is left at
    // cursorColour on return.
    ScreenState& screen = screenState();
    screen.attribute = settings.highlightColour;
    clearWindow();
    screen.attribute = settings.cursorColour;
    drawFrame();
}

// Deletes the tagged files from the cursor on, showing each; returns how many went.
uint16_t deleteEachTagged() {
    uint16_t deleted = 0;
    GridCell& cell = browserState().cursor;
    // cell is a reference, so this moves the browser's own cursor to the first cell of the page.
    cell = GridCell{};
    std::string name;
    while (findNextTagged(name)) {
        clearDeleteWindow();
        writeAt(2, 6, settings.highlightColour, " DELETING FILE ..." + name + " Press [Esc] to abort");
        // Checked before the file is touched, so on Esc the file just named keeps both its tag and
        // its contents. Another key is read and dropped.
        if (keyWaiting() && keyChar(readKey()) == CHAR_ESC) break;
        // Does not wait for the result: a file that cannot be deleted loses its tag too and is
        // merely left out of the count.
        toggleTag(cell);
        paintCell(cell, settings.normalColour);
        if (dos::deleteFile(name).ok()) ++deleted;
        loopSignals().rescanRequested = true;
        if (!stepCursorToNextCell()) break;
    }
    return deleted;
}

}  // namespace

void deleteTagged() {
    BrowserState& browser = browserState();
    const GridCell start = browser.cursor;
    {
        Popup window(DELETE_WINDOW, settings.highlightColour, PopupFrame::none);
        clearDeleteWindow();
        writeAt(3, 3, settings.highlightColour, "DELETE ALL OF THE MARK FILES !! (y/n)");
        beep(BEEP_ERROR);
        beep(BEEP_ERROR);
        // Returning here needs no restoring, as the cursor has not moved yet.
        if (waitForAnswer("YN\x1B") != 'Y') return;
        const uint16_t deleted = deleteEachTagged();
        clearDeleteWindow();
        char count[8];
        // Pads to three places, so 7 becomes two spaces and a 7; the largest 16-bit count, 65535,
        // still fits the buffer.
        std::snprintf(count, sizeof count, "%3u", static_cast<unsigned>(deleted));
        writeAt(3, 6, settings.highlightColour, std::string(count) + " File(s) Deleted.");
        delayHundredths(MESSAGE_PAUSE);
    }
    browser.cursor = start;
    paintCell(start, settings.cursorColour);
}

void deleteCursorEntry() {
    const GridCell cell = browserState().cursor;
    const std::string name = readCellName(cell);
    clearArea(QUESTION_ROW, 1, QUESTION_ROW, 78, DELETED_COLOUR);
    writeAt(QUESTION_ROW, 8, DELETED_COLOUR, " DELETE  FILE?  (y/n) ");
    writeAt(QUESTION_ROW, 51, DELETED_COLOUR, name);
    if (waitForAnswer("YN\x1B") == 'Y') {
        clearArea(QUESTION_ROW, 10, QUESTION_ROW, 78, DELETED_COLOUR);
        writeAt(QUESTION_ROW, 8, DELETED_COLOUR, " DELETING FILE ...");
        const auto attributes = dos::getAttributes(name);
        // Tests for equality, not for one bit, so an entry with further attributes goes to
        // deleteFile, as does one whose attributes cannot be read. DOS removes only empty
        // directories; others take the failure branch.
        const bool isDirectory = attributes.ok() && attributes.value == ATTR_DIRECTORY_ENTRY;
        const bool deleted = isDirectory ? dos::removeDirectory(name).ok() : dos::deleteFile(name).ok();
        if (deleted) {
            setCellMark(cell, MARK_DELETED);
        } else {
            writeAt(QUESTION_ROW, 9, DELETED_COLOUR, "File NOT Deleted. ");
            beep(BEEP_DONE);
            beep(BEEP_ERROR);
            beep(BEEP_DONE);
            beep(BEEP_ERROR);
            // The beeps alone take no time on a terminal: the message stays long enough to read.
            delayHundredths(MESSAGE_PAUSE);
        }
    }
    // The question shares its row with the information line, so after any answer the row is
    // cleared in the colour that suits whether that display is on.
    const bool infoOn = browserState().infoDisplayOn;
    clearArea(QUESTION_ROW, 1, QUESTION_ROW, 78, infoOn ? DELETED_COLOUR : settings.normalColour);
}

}  // namespace kd
