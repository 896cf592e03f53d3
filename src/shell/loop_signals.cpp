/*
 * Holds the one instance of each signal and menu result that the loop shares with other code, and
 * clears them together.
 */
#include "shell/loop_signals.h"

namespace kd {

bool rescanRequested = false;
bool redrawRequested = false;
bool printNowRequested = false;
bool keepCursorPlace = false;
PrintMenuChoice printMenuChoice = PrintMenuChoice::none;
FileMenuChoice fileMenuChoice = FileMenuChoice::none;
bool directoryChanged = false;
bool driveChanged = false;

// The values repeat the initialisers above; a new signal needs both, or it would survive a reset.
void resetLoopSignals() {
    rescanRequested = false;
    redrawRequested = false;
    printNowRequested = false;
    keepCursorPlace = false;
    printMenuChoice = PrintMenuChoice::none;
    fileMenuChoice = FileMenuChoice::none;
    directoryChanged = false;
    driveChanged = false;
}

}  // namespace kd
