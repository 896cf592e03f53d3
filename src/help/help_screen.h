// The help page: the whole screen of key explanations, the colour legend and the column of
// function keys, which open their screens from the page.
#pragma once

namespace kd {

// Shows the help page and acts on its function keys until another key or a mouse button
// closes it; then gives back the screen under it with the browser's margin figures redrawn
// and puts the mouse pointer on the cursor's row at column 55.
void helpScreen();

}  // namespace kd
