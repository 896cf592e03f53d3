// The settings of the command line's commands: the file the program would read at
// start-up on this terminal.
#pragma once

namespace kd {

// Loads the settings file the program would read at start-up (the built-in settings when
// there is none), with the terminal's display type choosing its name.
void loadStartupSettings();

}  // namespace kd
