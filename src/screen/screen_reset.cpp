/*
 * Resets the writer, saved-window, mouse and menu state together in one call.
 */
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"

namespace kd {

void resetScreen() {
    resetScreenState();
    resetWindowStack();
    resetMouseState();
    resetPullDowns();
}

}  // namespace kd
