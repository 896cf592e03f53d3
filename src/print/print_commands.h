// What the print subsystem adds to the command loop: the Print pull-down, R, Ctrl-P,
// F2, Alt-P and the copies of #.
#pragma once

namespace kd {

// Registers the print commands and the Print pull-down's menu function.
void registerPrintCommands();

}  // namespace kd
