/*
 * Polls the mouse before the keyboard on each turn, so a right press wins over a key already
 * waiting; presses from before the call are dropped.
 */
#include "setup/setup_input.h"

#include "platform/console.h"
#include "screen/mouse.h"

namespace kd {

KeyCode waitKeyOrRightButton() {
    forgetPresses();
    for (;;) {
        readMouseOrPresses();
        if (mouseState().mousePresent && mouseState().rightDown) {
            waitMouseRelease();
            return 0;
        }
        if (keyWaiting()) return readKey();
        console().idle(-1);
    }
}

}  // namespace kd
