#include "shell/command_loop.h"

#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"
#include "shell/beep.h"
#include "shell/loop_signals.h"
#include "shell/settings.h"
#include "shell/startup_state.h"

namespace kd {
namespace {

constexpr int QUIT_YES_ITEM = 0;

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

// Clears the screen, frames the top rows and draws the main screen.
void fullPass(PointerMemory memory) {
    rescanRequested = false;
    menuColour() = settings.markColour;
    screenState().window = WindowRect{0, 0, 24, 79};
    screenState().attribute = settings.normalColour;
    clearWindow();
    screenState().window = WindowRect{0, 0, 2, 79};
    drawFrame();
    screenState().window = WindowRect{0, 0, 24, 79};
    drawMenuBar();
    if (keepCursorPlace) return;
    moveTo(5, 1);
    mainPointerBox();
    if (memory == PointerMemory::remember) rememberPointer();
}

// The command the main screen hands to the loop: a menu letter typed or clicked on the
// menu bar, Esc (also for Q), Enter or R; 0 for anything else.
uint8_t readMainScreenCommand() {
    const KeyCode key = waitKeyOrClick();
    if (key == 0) {
        const bool left = mouseState().leftDown;
        const CellPosition cell = pointerCell();
        waitMouseRelease();
        if (!left || cell.row != MENU_BAR_ROW) return 0;
        const uint8_t letter = menuBarLetter(menuBarCommandAt(cell.column));
        return letter == 'Q' ? CHAR_ESC : letter;
    }
    const uint8_t c = toUpper(keyChar(key));
    switch (c) {
        case 'V': case 'P': case 'F': case 'X': case 'D': case 'S': case 'H': case 'R':
        case CHAR_ENTER: case CHAR_ESC:
            return c;
        case 'Q':
            return CHAR_ESC;
        default:
            return 0;
    }
}

// Carries out what a pull-down left without chaining chose.
LoopStep actOnMenu(const PullDownResult& result) {
    const bool chosen = result.exit == PullDownExit::chosen;
    switch (result.menu) {
        case PullDownId::quit:
            return chosen && result.item == QUIT_YES_ITEM ? LoopStep::endProgram : LoopStep::waitPass;
        case PullDownId::xDrive:
            if (driveChanged) return LoopStep::fullPass;
            break;
        case PullDownId::dir:
            if (directoryChanged) return LoopStep::fullPass;
            break;
        case PullDownId::set:
            if (redrawRequested) return LoopStep::fullPass;
            break;
        default:
            break;
    }
    return LoopStep::waitPass;
}

}  // namespace

LoopStep runMenuChain(PullDownId first) {
    PullDownId id = first;
    for (;;) {
        driveChanged = false;
        directoryChanged = false;
        const PullDownResult result = runPullDown(id);
        if (result.exit == PullDownExit::chainLeft) id = leftNeighbour(id);
        else if (result.exit == PullDownExit::chainRight) id = rightNeighbour(id);
        else return actOnMenu(result);
    }
}

LoopStep dispatchCommand(uint8_t command) {
    switch (command) {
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

void commandLoop() {
    fullPass(PointerMemory::remember);
    for (;;) {
        if (rescanRequested) fullPass(PointerMemory::remember);
        keepCursorPlace = false;
        redrawRequested = false;
        printNowRequested = false;
        returnPointer();
        flushKeyboard();
        const uint8_t command = readMainScreenCommand();
        LoopStep step = LoopStep::waitPass;
        if (redrawRequested) step = LoopStep::fullPass;
        else step = dispatchCommand(command);
        if (step == LoopStep::endProgram) return;
        if (step == LoopStep::fullPass) {
            const MenuIndex last = menuIndex();
            const bool driveOrDir = last.menu == PullDownId::xDrive || last.menu == PullDownId::dir;
            fullPass(driveOrDir ? PointerMemory::keep : PointerMemory::remember);
        }
    }
}

}  // namespace kd
