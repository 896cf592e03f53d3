// What the viewer registers with the command loop: the View pull-down's "[V]iew file" and
// Ctrl-S.
#pragma once

namespace kd {

void registerViewerCommands();

}  // namespace kd
