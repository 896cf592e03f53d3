#include "shell/command_loop.h"

#include "browser/browser_screen.h"
#include "browser/dir_view.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "core/startup_state.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/menu_table.h"
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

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

// Clears the screen in normalColour and frames its top rows, as every full pass begins.
void drawMainFrame() {
    screenState().window = WindowRect{0, 0, 24, 79};
    screenState().attribute = settings.normalColour;
    clearWindow();
    drawFrameAround(WindowRect{0, 0, 2, 79}, settings.normalColour);
}

// A failed scan moves to the start drive, then to its root; a search that fails even there
// (a file mask that is no pattern) must not keep the program from its main screen.
constexpr int SCAN_ATTEMPTS = 3;

}  // namespace

// A directory that cannot be read has sent the scan back to the start drive, so the pass
// starts again there.
void fullPass(PointerMemory memory) {
    for (int attempt = 1;; ++attempt) {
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

LoopStep runMenuChain(PullDownId first) {
    PullDownId id = first;
    for (;;) {
        const MenuOutcome outcome = runMenu(id);
        if (outcome.exit == PullDownExit::chainLeft)
            id = leftNeighbour(id);
        else if (outcome.exit == PullDownExit::chainRight)
            id = rightNeighbour(id);
        else
            return outcome.step;
    }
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
        const Command command = browseLoop();
        loopSignals().driveChanged = false;
        loopSignals().directoryChanged = false;
        const LoopStep step = loopSignals().redrawRequested ? LoopStep::fullPass : runCommand(command);
        if (step == LoopStep::endProgram) return;
        // The drive and directory pull-downs leave the remembered pointer as it was.
        if (step == LoopStep::fullPass)
            fullPass(loopSignals().driveChanged || loopSignals().directoryChanged ? PointerMemory::keep
                                                                                  : PointerMemory::remember);
    }
}

}  // namespace kd
