// The signals other parts of the program set for the command loop; the loop consumes them
// at its next wait pass. The pull-down last
// opened and how it was left is menuIndex() in screen/pull_down.h.
#pragma once

namespace kd {

struct LoopSignals {
    // The directory must be read again and everything redrawn.
    bool rescanRequested = false;
    // The main screen must be redrawn (and rescanned).
    bool redrawRequested = false;
    // The browser asks for a print run without the print menu.
    bool printNowRequested = false;
    // The next full pass leaves the cursor and the mouse where they are.
    bool keepCursorPlace = false;
    // The Dir pull-down's change-directory item ran.
    bool directoryChanged = false;
    // A drive was chosen in the X Drive pull-down.
    bool driveChanged = false;
};

// The program's one set of loop signals.
LoopSignals& loopSignals();

// Clears every signal.
void resetLoopSignals();

}  // namespace kd
