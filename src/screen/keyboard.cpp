/*
 * Passes key reads and polls straight to the console, keeping no state.
 */
#include "screen/keyboard.h"

#include "platform/console.h"

namespace kd {

KeyCode readKey() { return console().readKey(); }

bool keyWaiting() { return console().keyWaiting(); }

}  // namespace kd
