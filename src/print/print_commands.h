// What the print subsystem registers with the command loop: R and Ctrl-P.
#pragma once

namespace kd {

void registerPrintCommands();

}  // namespace kd
