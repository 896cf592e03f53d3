// What the set-up subsystem gives the command loop: the Set pull-down and the browser's
// keys for the set-up screens.
#pragma once

namespace kd {

// Registers the Set pull-down's menu function and the commands F4, Alt-C, Alt-U, Ctrl-N
// and Ctrl-B.
void registerSetupCommands();

}  // namespace kd
