/*
 * Asks two questions in turn on the same popup row and stores each answer as soon as its key is
 * read.
 */
#include "setup/start_exit_options.h"

#include "core/settings.h"
#include "screen/keyboard.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {

void askStartExitOptions() {
    Popup popup({7, 7, 18, 73}, settings.highlightColour);
    drawTextAt(17, 9, "Pause at Title screen? (Y/N)");
    settings.pauseAtTitle = toUpper(keyChar(readKey())) == 'N' ? 0 : 1;
    // Its 35 characters cover the first question's 28, so the row needs no clearing in between.
    drawTextAt(17, 9, "Clear screen at program exit? (Y/N)");
    settings.clearAtExit = toUpper(keyChar(readKey())) == 'Y' ? 1 : 0;
}

}  // namespace kd
