// The waits the set-up screens share.
#pragma once

#include "screen/keyboard.h"

namespace kd {

// Waits for a key, or for the right mouse button (returns 0 once it is released); the left
// button is not taken.
KeyCode waitKeyOrRightButton();

}  // namespace kd
