/*
 * Flips a one-byte setting in place, then reports the new state in a box that stays for a fixed
 * pause and needs no key. The flip comes first, because the message text is picked from the value
 * already stored.
 */
#include "setup/quick_toggles.h"

#include "browser/browser_screen.h"
#include "core/beep.h"
#include "core/settings.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int MESSAGE_PAUSE = 90;  // hundredths of a second

// Any non-zero flag counts as on, so 2 becomes 0, and the result is only ever 0 or 1. The test for
// 1 in toggleLineNumbers relies on that.
uint8_t flippedNonZero(uint8_t flag) { return flag != 0 ? 0 : 1; }

enum class MessageSound { done, none };

// A framed message in normalColour that stays for a moment.
void showMessageBox(const WindowRect& rect, int row, int column, const char* message, MessageSound sound) {
    Popup box(rect, settings.normalColour);
    drawTextAt(row, column, message);
    if (sound == MessageSound::done) beep(BEEP_DONE);
    delayHundredths(MESSAGE_PAUSE);
}

}  // namespace

void toggleLineNumbers() {
    settings.lineNumbers = flippedNonZero(settings.lineNumbers);
    drawStatusLine();
    showMessageBox(
        {20, 40, 22, 64}, 21, 43,
        settings.lineNumbers == 1 ? "Line numbering on:" : "Line numbering off:", MessageSound::done);
}

void toggleMouseButtons() {
    settings.mouseReversed = flippedNonZero(settings.mouseReversed);
    showMessageBox({10, 25, 14, 55}, 12, 27,
                   settings.mouseReversed == 0 ? "MOUSE BUTTONS SET NORMAL" : " MOUSE BUTTONS REVERSE",
                   MessageSound::none);
}

}  // namespace kd
