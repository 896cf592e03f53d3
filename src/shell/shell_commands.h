// The commands the shell itself carries out: the menu letters of the menu bar, Enter and
// Esc, and the Quit pull-down; and the one call that fills the command and menu tables.
#pragma once

namespace kd {

// Registers the shell's commands and its Quit menu.
void registerShellCommands();

// Empties the command and menu tables and lets every subsystem register its own (at
// start-up, and from resetProgramState).
void registerProgramCommands();

}  // namespace kd
