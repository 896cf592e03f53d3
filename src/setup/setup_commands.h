// What set-up registers with the command loop: its Set menu.
#pragma once

namespace kd {

void registerSetupCommands();

}  // namespace kd
