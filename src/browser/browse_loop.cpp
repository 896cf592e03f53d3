// The browser's loop: one turn paints the cursor bar and the information line, waits for
// a key or a mouse button and acts on it, or hands a command to the command loop.
#include <cstdio>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "browser/file_info.h"
#include "browser/file_stats.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/command_table.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint16_t NUM_LOCK_FLAG = 0x20;
// Real clicks last up to about 0.15 s; a right button held longer repeats its tagging.
constexpr int CLICK_HUNDREDTHS = 25;

// What a key or a click asks of the loop: another turn, or leaving with a command.
struct Outcome {
    bool leave = false;
    Command command = NO_COMMAND;
};
constexpr Outcome STAY{false, NO_COMMAND};
constexpr Outcome leaveWith(Command command) { return {true, command}; }

// A key whose screen a higher layer opens: it leaves with its command once that layer has
// registered one, and until then does what it did before the screen existed.
Outcome screenKey(Command command, Outcome unregistered) {
    return hasCommand(command) ? leaveWith(command) : unregistered;
}

enum class TagSource { keyboard, rightButton };

// The title on row 0, or the copy count while the cursor rests on a tagged cell.
void drawTitleOrCopies() {
    if (!cellTagged(cursor())) {
        drawTitle();
        return;
    }
    clearArea(0, 0, 0, 16, settings.markColour);
    writeAt(0, 1, settings.markColour, "Copies:");
    char count[8];
    std::snprintf(count, sizeof count, "%5u", static_cast<unsigned>(cursorCopies()));
    writeAt(0, 9, settings.markColour, count);
}

// Space and the right button: toggle the cursor cell's tag, then move on or wait.
void tagCursorCell(TagSource source) {
    toggleTag(cursor());
    if (!settings.autoTagAdvance) {
        waitMouseRelease();
        return;
    }
    moveDown();
    if (source == TagSource::rightButton) {
        cellToPointer(cursor().row, cursor().column);
        movePointer();
    }
}

// The right button: a press toggles the cell under the pointer once. With auto-advance on,
// a button held past a click goes on tagging cell after cell, one a mouseRepeatDelay, the
// pointer following the cursor, for as long as it stays down.
void rightButtonTag() {
    BrowserState& state = browserState();
    if (state.rightButtonRepeats) {
        mouseRepeatDelay();
        readMouse();
        if (!mouseState().rightDown) {
            state.rightButtonRepeats = false;
            return;
        }
    }
    mouseToCell();
    tagCursorCell(TagSource::rightButton);
    if (settings.autoTagAdvance && !state.rightButtonRepeats)
        state.rightButtonRepeats = buttonHeldFor(CLICK_HUNDREDTHS);
}

Outcome pageDown() {
    nextPage();
    drawBrowserFrame();
    drawTitleLine();
    return leaveWith(NO_COMMAND);
}

// Keys tested by scan code, whatever their character code.
bool scanKey(uint8_t scan, Outcome& outcome) {
    outcome = STAY;
    switch (scan) {
        case SCAN_RIGHT: moveRight(); return true;
        case SCAN_LEFT: moveLeft(); return true;
        case SCAN_UP: moveUp(); return true;
        case SCAN_DOWN: moveDown(); return true;
        case SCAN_HOME:
            paintCell(cursor(), settings.normalColour);
            cursor() = GridCell{};
            return true;
        case SCAN_END:
            paintCell(cursor(), settings.normalColour);
            cursor() = dirTable().lastCell;
            return true;
        case SCAN_PAGE_DOWN: outcome = pageDown(); return true;
        case SCAN_F8:
            showFileStats();
            outcome = leaveWith(NO_COMMAND);
            return true;
        default: return false;
    }
}

// Extended keys with character code 0. The screens of F2, F4, F5, F9, F10 and the Alt keys
// are opened by the subsystems that register their commands.
Outcome extendedKey(uint8_t scan) {
    const Command command = extendedCommand(scan);
    switch (scan) {
        case SCAN_F1: return leaveWith('H');
        case SCAN_F2: drawBrowserFrame(); return screenKey(command, leaveWith(NO_COMMAND));
        case SCAN_ALT_B: toggleBoxGraphics(); return leaveWith(NO_COMMAND);
        case SCAN_ALT_C:
            loopSignals().redrawRequested = false;
            return screenKey(command, leaveWith(NO_COMMAND));
        case SCAN_ALT_D: beep(BEEP_ERROR); return screenKey(command, leaveWith(NO_COMMAND));
        case SCAN_ALT_F:
            toggleCursorBlink();
            paintCell(cursor(), settings.cursorColour);
            return STAY;
        case SCAN_ALT_I: toggleInfoDisplay(); return STAY;
        case SCAN_ALT_A:
            // The Alt-key summary opens over the browser, which goes on with the keys typed
            // meanwhile and the pointer where the summary left it.
            runCommand(command);
            return STAY;
        case SCAN_ALT_M: toggleAutoTagAdvance(); return leaveWith(NO_COMMAND);
        case SCAN_ALT_S: toggleSound(); return leaveWith(NO_COMMAND);
        case SCAN_F4:
        case SCAN_F5:
        case SCAN_F9:
        case SCAN_F10:
        case SCAN_ALT_P:
        case SCAN_ALT_R:
        case SCAN_ALT_U: return screenKey(command, leaveWith(NO_COMMAND));
        default: return screenKey(command, STAY);
    }
}

Outcome characterKey(uint8_t character) {
    switch (character) {
        case '0':
        case '1':
        case '2':
        case '3':
            settings.printMode = static_cast<uint8_t>(character - '0');
            drawBrowserFrame();
            drawTitleLine();
            return STAY;
        case '#':
            // The count goes back to 1; a tagged cell then asks for its number of copies.
            toggleTag(cursor());
            toggleTag(cursor());
            return cellTagged(cursor()) ? screenKey('#', leaveWith(NO_COMMAND)) : leaveWith(NO_COMMAND);
        case CHAR_CTRL_F: toggleFilter(); return leaveWith(NO_COMMAND);
        case CHAR_CTRL_P: loopSignals().printNowRequested = true; return leaveWith(character);
        case CHAR_CTRL_R: loopSignals().redrawRequested = true; return leaveWith(character);
        case CHAR_CTRL_X:
            cycleSortMode();
            drawSortBox();
            // The rescan that follows clears the box at once; it is shown again until the
            // next key, so the new mode can be read.
            browserState().sortLabelPending = true;
            loopSignals().rescanRequested = true;
            return leaveWith(character);
        case CHAR_SPACE: tagCursorCell(TagSource::keyboard); return STAY;
        case CHAR_TAB: tagAllToggle(); return leaveWith(NO_COMMAND);
        case CHAR_ESC:
        case 'Q': return leaveWith(CHAR_ESC);
        case CHAR_CTRL_A:
        case CHAR_CTRL_B:
        case CHAR_CTRL_N:
        case CHAR_CTRL_S: return screenKey(character, leaveWith(NO_COMMAND));
        default: return leaveWith(character);
    }
}

Outcome keyPressed(KeyCode key) {
    Outcome outcome;
    if (scanKey(keyScan(key), outcome)) return outcome;
    if (isExtendedKey(key)) return extendedKey(keyScan(key));
    return characterKey(toUpper(keyChar(key)));
}

// A left click on the status line, by column.
void statusLineClick(int column) {
    switch (statusActionAt(column)) {
        case StatusAction::statistics: showFileStats(); break;
        case StatusAction::nextPrintMode: settings.printMode = nextPrintMode(settings.printMode); break;
        case StatusAction::header: settings.headerOff = settings.headerOff ? 0 : 1; break;
        case StatusAction::tagAll: tagAllToggle(); break;
        case StatusAction::boxGraphics: toggleBoxGraphics(); break;
        case StatusAction::cursorBlink:
            toggleCursorBlink();
            paintCell(cursor(), settings.cursorColour);
            break;
        case StatusAction::sound: toggleSound(); break;
        case StatusAction::autoTagAdvance: toggleAutoTagAdvance(); break;
        // The line-number switch is set-up's, registered as its Ctrl-N.
        case StatusAction::lineNumbers: runCommand(CHAR_CTRL_N); break;
        case StatusAction::filter: toggleFilter(); break;
        case StatusAction::none: break;
    }
    waitMouseRelease();
    drawStatusLine();
}

Outcome mouseButton() {
    const MouseState& mouse = mouseState();
    const CellPosition pointer = pointerCell();
    if (pointer.row <= 3) {
        if (!mouse.leftDown) {
            waitMouseRelease();
            return STAY;
        }
        const MenuBarCommand item = menuBarCommandAt(pointer.column);
        const uint8_t letter = menuBarLetter(item);
        waitMouseRelease();
        // The left end of the menu bar, where the margins stand, opens the layout options.
        if (item == MenuBarCommand::margins) return screenKey(extendedCommand(SCAN_F2), STAY);
        return letter == 0 ? STAY : characterKey(letter);
    }
    if (pointer.row == 24) {
        if (mouse.leftDown)
            statusLineClick(pointer.column);
        else
            waitMouseRelease();
        return STAY;
    }
    if (mouse.rightDown) {
        rightButtonTag();
        return STAY;
    }
    if (pointer.row == 4 && pointer.column >= 1 && pointer.column <= 11) {
        waitMouseRelease();
        return pageDown();
    }
    const GridCell before = cursor();
    mouseToCell();
    waitMouseRelease();
    const bool secondClick = pointer.row > 4 && cursor() == before && !cellEmpty(before) &&
                             before.row == pointer.row && pointer.column >= before.column &&
                             pointer.column < before.column + CELL_STEP;
    return secondClick ? leaveWith(CHAR_ENTER) : STAY;
}

// Steps 1-4 of a turn: the keyboard flags, the cursor bar, the title and row 1.
void startTurn() {
    BrowserState& state = browserState();
    console().shiftFlags() &= static_cast<uint16_t>(~NUM_LOCK_FLAG);
    loopSignals().printNowRequested = false;
    if (state.skipCursorPaintOnce) {
        state.skipCursorPaintOnce = false;
    } else {
        paintCell(state.cursor, settings.cursorColour);
        drawTitleOrCopies();
    }
    if (state.infoDisplayOn) {
        screenState().attribute = settings.cursorColour;
        showInfoLine();
        showFreeSpace();
    }
    writeCharAt(1, 38, settings.normalColour, FRAME_VERTICAL);
    drawRealName();
    if (state.sortLabelPending) drawSortBox();
    moveTo(state.cursor.row, state.cursor.column);
}

// The sort label shown after Ctrl-X goes with the first key or click that follows.
void clearPendingSortLabel() {
    BrowserState& state = browserState();
    if (!state.sortLabelPending) return;
    state.sortLabelPending = false;
    clearSortBox();
    drawBrowserFrame();
}

}  // namespace

Command browseLoop() {
    for (;;) {
        startTurn();
        const KeyCode key = waitKeyOrClick();
        if (key != 0 || !mouseState().rightDown) browserState().rightButtonRepeats = false;
        clearPendingSortLabel();
        const Outcome outcome = key != 0 ? keyPressed(key) : mouseButton();
        if (outcome.leave) return outcome.command;
    }
}

void keepScreenOnce() { browserState().skipCursorPaintOnce = true; }

}  // namespace kd
