// The help subsystem's part of the command and menu tables.
#pragma once

namespace kd {

// Registers the Help pull-down's items and the browser's keys for the help screens: Alt-A,
// Ctrl-A and F10 for the key summaries, F9 for the information window.
void registerHelpCommands();

}  // namespace kd
