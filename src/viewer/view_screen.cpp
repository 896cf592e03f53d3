// The viewer's screen: opening the file, the loop of keys and mouse clicks, and leaving.
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/browser_state.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/text_encoding.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"
#include "viewer/key_bar.h"
#include "viewer/text_area.h"
#include "viewer/view_moves.h"
#include "viewer/view_search.h"
#include "viewer/view_window.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

constexpr WindowRect FULL_SCREEN{0, 0, 24, 79};
constexpr int POINTER_LEFT_COLUMN = 1;
constexpr int POINTER_RIGHT_COLUMN = 77;
constexpr int POINTER_START_COLUMN = 44;
constexpr int EMPTY_ROW = 12;
constexpr int EMPTY_COLUMN = 35;
constexpr int EMPTY_PAUSE = 200;
constexpr uint8_t SCAN_V = 0x2F;
constexpr int WHEEL_LINES = 3;

enum class Turn { stay, leave };

// A draw in normal mode, then its rules: a screen at the end of the file with 12 line feeds
// or fewer becomes the last full screen; a full screen redraws the key bar.
void drawScreen() {
    DrawResult drawn = drawTextArea();
    if (viewerState().fitsOneScreen) return;
    if (drawn.reachedEnd && drawn.rowsDrawn <= SHORT_SCREEN_ROWS) {
        goEnd();
        drawn = drawTextArea();
    }
    if (drawn.rowsDrawn == TEXT_ROWS) drawKeyBar();
}

// V, F1 and F2: the same screen again, or in single-screen mode the start of the file.
void redrawSame() {
    if (viewerState().fitsOneScreen) {
        goHome();
        drawTextArea();
        return;
    }
    clearTextArea();
    drawScreen();
}

// A search key: the screen it found, drawn by the rules of the mode.
void searchTurn(KeyCode key) {
    if (searchKey(key) != SearchMove::found) return;
    if (viewerState().fitsOneScreen) {
        goHome();
        drawTextArea();
        return;
    }
    drawScreen();
}

Turn keyTurn(KeyCode key) {
    ViewerState& v = viewerState();
    if (keyChar(key) == CHAR_ESC) return Turn::leave;
    if (isSearchKey(key)) {
        searchTurn(key);
        return Turn::stay;
    }
    const uint8_t scan = keyScan(key);
    switch (scan) {
        case SCAN_V:
            v.showLineEnds = !v.showLineEnds;
            redrawSame();
            return Turn::stay;
        case SCAN_F1:
            v.showPrinterBoxChars = false;
            redrawSame();
            return Turn::stay;
        case SCAN_F2:
            v.showPrinterBoxChars = true;
            redrawSame();
            return Turn::stay;
        default: break;
    }
    if (v.fitsOneScreen) return Turn::stay;
    if (scan == SCAN_PAGE_DOWN || scan == SCAN_PAGE_UP || scan == SCAN_HOME || scan == SCAN_END ||
        scan == SCAN_DOWN || scan == SCAN_UP)
        forgetSearchPlace();
    switch (scan) {
        case SCAN_PAGE_DOWN:
            if (v.atEnd) break;
            pageDown();
            drawScreen();
            break;
        case SCAN_PAGE_UP:
            pageUp();
            drawScreen();
            break;
        case SCAN_HOME:
            goHome();
            drawScreen();
            break;
        case SCAN_END:
            goEnd();
            drawScreen();
            break;
        case SCAN_DOWN:
            if (v.atEnd) break;
            lineDown();
            drawScreen();
            break;
        case SCAN_UP:
            lineUp();
            if (v.atStart) goHome();
            drawScreen();
            break;
        default: break;
    }
    return Turn::stay;
}

// A move of the key bar: a page move after two repeat delays, a line move before one.
void movePaced(void (*move)(), int delaysBefore, int delaysAfter) {
    for (int i = 0; i < delaysBefore; ++i) mouseRepeatDelay();
    move();
    drawScreen();
    for (int i = 0; i < delaysAfter; ++i) mouseRepeatDelay();
}

// A left click on a key-bar item; the moving items act again on every turn the button is
// held, paced by the repeat delay. Home and End, which show the same screen however often
// they are repeated, wait for the release instead.
void keyBarClick(KeyBarZone zone) {
    ViewerState& v = viewerState();
    if (zone != KeyBarZone::none) forgetSearchPlace();
    switch (zone) {
        case KeyBarZone::pageUp: movePaced(pageUp, 2, 0); return;
        case KeyBarZone::lineUp: movePaced(lineUp, 0, 1); return;
        case KeyBarZone::lineDown:
            if (!v.atEnd) movePaced(lineDown, 0, 1);
            return;
        case KeyBarZone::pageDown:
            if (!v.atEnd) movePaced(pageDown, 2, 0);
            return;
        case KeyBarZone::home:
            goHome();
            drawScreen();
            break;
        case KeyBarZone::end:
            goEnd();
            drawScreen();
            break;
        case KeyBarZone::esc:
        case KeyBarZone::none: break;
    }
    waitMouseRelease();
}

Turn mouseTurn() {
    const MouseState& m = mouseState();
    if (m.rightDown) {
        waitMouseRelease();
        return Turn::leave;
    }
    const CellPosition cell = pointerCell();
    const KeyBarZone zone = cell.row == KEY_BAR_ROW ? keyBarZoneAt(cell.column) : KeyBarZone::none;
    if (zone == KeyBarZone::esc) {
        waitMouseRelease();
        return Turn::leave;
    }
    if (viewerState().fitsOneScreen) {
        waitMouseRelease();
        return Turn::stay;
    }
    const uint64_t top = topLineOffset();
    keyBarClick(zone);
    // A held button whose item cannot move the text any further waits for the next input
    // rather than repeating to no effect.
    readMouse();
    if (topLineOffset() == top && mouseState().leftDown) console().idle(-1);
    return Turn::stay;
}

// The wheel moves the text three lines a notch, as Down and Up do, in normal mode only.
void wheelTurn(int notches) {
    if (viewerState().fitsOneScreen) return;
    const KeyCode key = notches > 0 ? KEY_DOWN : KEY_UP;
    for (int step = 0; step < WHEEL_LINES * std::abs(notches); ++step) keyTurn(key);
}

// Waits for input, the mouse first, and acts on it until the user leaves.
void viewingLoop() {
    forgetPresses();
    for (;;) {
        readMouseOrPresses();
        Turn turn = Turn::stay;
        if (const int notches = readWheel(); notches != 0) {
            clearKeyBarNotice();
            wheelTurn(notches);
        } else if (mouseState().mousePresent && mouseState().anyDown) {
            clearKeyBarNotice();
            turn = mouseTurn();
        } else if (keyWaiting()) {
            clearKeyBarNotice();
            turn = keyTurn(readKey());
        } else {
            console().idle(-1);
        }
        if (turn == Turn::leave) return;
    }
}

// Closes the viewed file however the viewing ends.
struct ViewedFileCloser {
    ViewedFileCloser() = default;
    ViewedFileCloser(const ViewedFileCloser&) = delete;
    ViewedFileCloser& operator=(const ViewedFileCloser&) = delete;
    ~ViewedFileCloser() {
        ViewerState& v = viewerState();
        if (v.fileOpen) dos::closeFile(v.file);
        v.fileOpen = false;
    }
};

// How the file's text is read, from its first 64 KB.
TextReading readingOf(dos::Handle file) {
    if (!dos::seekFile(file, 0, dos::SeekFrom::start).ok()) return TextReading::cp437;
    std::vector<uint8_t> sample(TEXT_SAMPLE_BYTES);
    size_t filled = 0;
    while (filled < sample.size()) {
        const dos::DosResult<size_t> read =
            dos::readFile(file, sample.data() + filled, sample.size() - filled);
        if (!read.ok() || read.value == 0) break;
        filled += read.value;
    }
    return chooseTextReading(sample.data(), filled);
}

// Opens the file and shows its first screen; false when there is nothing to view.
bool startFile() {
    ViewerState& v = viewerState();
    const dos::DosResult<dos::Handle> opened = dos::openFile(v.viewFileName, dos::OpenMode::read);
    if (!opened.ok()) return false;
    v.file = opened.value;
    v.fileOpen = true;
    const dos::DosResult<int64_t> length = dos::seekFile(v.file, 0, dos::SeekFrom::end);
    if (!length.ok() || length.value == 0) {
        screenState().attribute = settings.normalColour;
        drawTextAt(EMPTY_ROW, EMPTY_COLUMN, "EMPTY FILE!");
        beep(BEEP_ERROR);
        delayHundredths(EMPTY_PAUSE);
        return false;
    }
    v.reading = readingOf(v.file);
    goHome();
    if (drawTextArea().reachedEnd) {
        v.fitsOneScreen = true;
        v.atEnd = false;
    }
    drawKeyBar();
    return true;
}

}  // namespace

void viewFile() {
    startViewing();
    ViewerState& v = viewerState();
    v.viewFileName = readCellName(browserState().cursor);
    {
        Popup screen(FULL_SCREEN, settings.normalColour, PopupFrame::none);
        const ViewedFileCloser closer;
        if (mouseState().mousePresent) {
            setPointerBox(POINTER_LEFT_COLUMN, POINTER_RIGHT_COLUMN, KEY_BAR_ROW, KEY_BAR_ROW);
            cellToPointer(KEY_BAR_ROW, POINTER_START_COLUMN);
            movePointer();
        }
        drawKeyBar();
        if (startFile()) viewingLoop();
    }
    if (mouseState().mousePresent) {
        cellToPointer(console().cursorRow(), console().cursorColumn());
        movePointer();
    }
}

}  // namespace kd
