// The file operations' commands and menus, registered with the command loop at start-up.
#pragma once

namespace kd {

// Registers the File, X Drive and Dir pull-downs and F5, Alt-D and Alt-R.
void registerFileCommands();

}  // namespace kd
