// The signals other parts of the program set for the command loop, and the results of the
// menus the loop dispatches on. The loop consumes them at its next wait pass. The pull-down
// last opened and how it was left is menuIndex() in screen/pull_down.h.
#pragma once

namespace kd {

// The directory must be read again and everything redrawn.
extern bool rescanRequested;
// The main screen must be redrawn (and rescanned).
extern bool redrawRequested;
// The browser asks for a print run without the print menu.
extern bool printNowRequested;
// The next full pass leaves the cursor and the mouse where they are.
extern bool keepCursorPlace;

enum class PrintMenuChoice { none, print, redirect };
enum class FileMenuChoice { none, copy, move, deleteTagged };

extern PrintMenuChoice printMenuChoice;
extern FileMenuChoice fileMenuChoice;
// The Dir pull-down's change-directory item ran.
extern bool directoryChanged;
// A drive was chosen in the X Drive pull-down.
extern bool driveChanged;

// Clears every signal and menu result.
void resetLoopSignals();

}  // namespace kd
