#include "screen/notices.h"

#include <cstdint>

#include "core/beep.h"
#include "core/settings.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect NOTICE_BOX{1, 1, 3, 78};
constexpr uint8_t PRINTER_NOT_READY_COLOUR = 0x40;  // black on red

enum class NoticePause { mouseRepeat, none };

// The framed box over rows 1-3 with the notice on its middle row: the error beep, the pause
// asked for, then a key or a click (waited out) closes it.
void showNotice(uint8_t attribute, int column, const char* text, NoticePause pause) {
    Popup box(NOTICE_BOX, attribute);
    drawTextAt(2, column, text);
    beep(BEEP_ERROR);
    if (pause == NoticePause::mouseRepeat) mouseRepeatDelay();
    waitKeyOrClickAndRelease();
}

}  // namespace

void showDiskFullNotice() {
    showNotice(settings.markColour, 4, " DISK FULL! Save not complete.", NoticePause::mouseRepeat);
}

void showPrinterNotReady() {
    showNotice(PRINTER_NOT_READY_COLOUR, 2, " Printer not ready. Press a key", NoticePause::none);
}

}  // namespace kd
