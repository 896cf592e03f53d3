#include "shell/command_loop.h"

#include "browser/browser_screen.h"
#include "browser/file_info.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "core/startup_state.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int QUIT_YES_ITEM = 0;

// What the loop does after a command.
enum class LoopStep { waitPass, fullPass, endProgram };

// Whether the full pass records the pointer as the main screen's remembered position.
enum class PointerMemory { remember, keep };

void rememberPointer() {
    readMouse();
    startupState().rememberedPointerX = mouseState().pointerX;
    startupState().rememberedPointerY = mouseState().pointerY;
}

void returnPointer() {
    mouseState().pointerX = startupState().rememberedPointerX;
    mouseState().pointerY = startupState().rememberedPointerY;
    movePointer();
}

// Holds the pointer in the main screen's area without moving it elsewhere.
void restrictPointerToMainArea() {
    readMouse();
    const int x = mouseState().pointerX;
    const int y = mouseState().pointerY;
    mainPointerBox();
    mouseState().pointerX = x;
    mouseState().pointerY = y;
    movePointer();
}

// A failed scan moves to the start drive, then to its root; a search that fails even there
// (a file mask that is no pattern) must not keep the program from its main screen.
constexpr int SCAN_ATTEMPTS = 3;

// Reads the current directory and draws the whole main screen. A directory that cannot be
// read has sent the scan back to the start drive, so the pass starts again there.
void fullPass(PointerMemory memory) {
    for (int attempt = 1;; ++attempt) {
        resetCopyCounts();
        loopSignals().rescanRequested = false;
        menuColour() = settings.markColour;
        drawMainFrame();
        if (readDirectory() || attempt == SCAN_ATTEMPTS) break;
    }
    loopSignals().rescanRequested = false;
    drawHomeScreen();
    if (loopSignals().keepCursorPlace) return;
    moveTo(5, 1);
    restrictPointerToMainArea();
    if (memory == PointerMemory::remember) rememberPointer();
}

// Carries out what a pull-down left without chaining chose.
LoopStep actOnMenu(const PullDownResult& result) {
    const bool chosen = result.exit == PullDownExit::chosen;
    switch (result.menu) {
        case PullDownId::quit:
            return chosen && result.item == QUIT_YES_ITEM ? LoopStep::endProgram : LoopStep::waitPass;
        case PullDownId::xDrive:
            if (loopSignals().driveChanged) return LoopStep::fullPass;
            break;
        case PullDownId::dir:
            if (loopSignals().directoryChanged) return LoopStep::fullPass;
            break;
        case PullDownId::set:
            if (loopSignals().redrawRequested) return LoopStep::fullPass;
            break;
        default: break;
    }
    return LoopStep::waitPass;
}

// Opens pull-down first and, while each is left with Left or Right, its neighbour; then
// carries out what the last one chose.
LoopStep runMenuChain(PullDownId first) {
    PullDownId id = first;
    for (;;) {
        const PullDownResult result = runPullDown(id);
        if (result.exit == PullDownExit::chainLeft)
            id = leftNeighbour(id);
        else if (result.exit == PullDownExit::chainRight)
            id = rightNeighbour(id);
        else
            return actOnMenu(result);
    }
}

// Enter: the entry's information, then the View pull-down for a file, the Dir pull-down
// for anything else.
LoopStep enterCommand() {
    showInfoLine();
    return runMenuChain(cursorEntryKind() == CursorEntry::file ? PullDownId::view : PullDownId::dir);
}

// R: only a file can be printed into a file.
LoopStep redirectCommand() {
    if (cursorEntryKind() != CursorEntry::file) notPrintableNotice();
    return LoopStep::waitPass;
}

// Carries out one command of the browser: a menu letter, Enter, Esc or R.
LoopStep dispatchCommand(uint8_t command) {
    switch (command) {
        case CHAR_ENTER: return enterCommand();
        case 'R': return redirectCommand();
        case 'V': return runMenuChain(PullDownId::view);
        case 'P': return runMenuChain(PullDownId::print);
        case 'F': return runMenuChain(PullDownId::file);
        case 'X': return runMenuChain(PullDownId::xDrive);
        case 'D': return runMenuChain(PullDownId::dir);
        case 'S': return runMenuChain(PullDownId::set);
        case 'H': return runMenuChain(PullDownId::help);
        case CHAR_ESC: return runMenuChain(PullDownId::quit);
        default: return LoopStep::waitPass;
    }
}

}  // namespace

void drawMainFrame() {
    screenState().window = WindowRect{0, 0, 24, 79};
    screenState().attribute = settings.normalColour;
    clearWindow();
    screenState().window = WindowRect{0, 0, 2, 79};
    drawFrame();
    screenState().window = WindowRect{0, 0, 24, 79};
}

void commandLoop() {
    fullPass(PointerMemory::remember);
    for (;;) {
        if (loopSignals().rescanRequested) fullPass(PointerMemory::remember);
        loopSignals().keepCursorPlace = false;
        loopSignals().redrawRequested = false;
        loopSignals().printNowRequested = false;
        returnPointer();
        flushKeyboard();
        const uint8_t command = browseLoop();
        loopSignals().driveChanged = false;
        loopSignals().directoryChanged = false;
        const LoopStep step = loopSignals().redrawRequested ? LoopStep::fullPass : dispatchCommand(command);
        if (step == LoopStep::endProgram) return;
        // The drive and directory pull-downs leave the remembered pointer as it was.
        if (step == LoopStep::fullPass)
            fullPass(loopSignals().driveChanged || loopSignals().directoryChanged ? PointerMemory::keep
                                                                                  : PointerMemory::remember);
    }
}

}  // namespace kd
