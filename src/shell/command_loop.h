// The command loop: the full pass that draws the main screen, the wait pass that runs the
// browser, and the dispatch of its commands to the pull-downs of the menu bar.
#pragma once

namespace kd {

// Clears the screen in normalColour and frames its top rows, as every full pass begins.
void drawMainFrame();

// Runs the loop from a full pass until the user confirms the end in the Quit pull-down.
void commandLoop();

}  // namespace kd
