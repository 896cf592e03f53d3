// What the browser registers with the command loop: its X Drive and Dir menus.
#pragma once

namespace kd {

void registerBrowserCommands();

}  // namespace kd
