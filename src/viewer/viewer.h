// The text viewer: the file under the browser's cursor on the full screen, 24 lines at a
// time, and the dialog that sets the mouse scroll speed.
#pragma once

namespace kd {

// Views the file under the browser's cursor and returns, with the screen restored, when
// the user leaves.
void viewFile();

// The dialog that sets mouseScrollSpeed (0-100).
void setMouseScrollSpeed();

}  // namespace kd
