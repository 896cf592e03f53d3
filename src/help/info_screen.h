// The information window: the mouse, the system version, the display adapter, the
// directory to give KORDDATA, and where the printer devices lead.
#pragma once

#include <string>
#include <string_view>

namespace kd {

// Shows the information window until a key or a mouse button (the button waited out),
// then gives back the screen under it.
void infoScreen();

// The settings directory as the window shows it: the settings path without the file's
// name, ending with its separator ("/" for a host path), at most width cells, a longer one
// cut at the front and marked "..."; "" when the path is the file name alone.
std::string shownSettingsDirectory(std::string_view settingsPath, size_t width);

}  // namespace kd
