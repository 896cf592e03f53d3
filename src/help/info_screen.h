// The information window: the mouse, the system version, the display adapter, the
// directory to give KORDDATA, and where the printer devices lead.
#pragma once

namespace kd {

// Shows the information window until a key or a mouse button (the button waited out),
// then gives back the screen under it.
void infoScreen();

}  // namespace kd
