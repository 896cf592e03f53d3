#include "screen/notices.h"

#include <cstdint>

#include "core/beep.h"
#include "core/settings.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect NOTICE_BOX{1, 1, 3, 78};
constexpr uint8_t PRINTER_NOT_READY_COLOUR = 0x40;  // black on red

// Opens the framed box over rows 1-3 and writes the notice on its middle row; returns the
// writer's state to give back when the box closes.
ScreenState openNotice(uint8_t attribute, int column, const char* text) {
    const ScreenState before = screenState();
    openWindow(NOTICE_BOX, attribute);
    drawFrame();
    drawTextAt(2, column, text);
    return before;
}

// Waits for a key or a click (and its release), then puts back what the box covered and
// the writer's position, attribute and window.
void closeNoticeOnInput(const ScreenState& before) {
    if (waitKeyOrClick() == 0) waitMouseRelease();
    restoreWindow();
    screenState() = before;
    locateCell();
}

}  // namespace

void showDiskFullNotice() {
    const ScreenState before = openNotice(settings.markColour, 4, " DISK FULL! Save not complete.");
    beep(BEEP_ERROR);
    mouseRepeatDelay();
    closeNoticeOnInput(before);
}

void showPrinterNotReady() {
    const ScreenState before = openNotice(PRINTER_NOT_READY_COLOUR, 2, " Printer not ready. Press a key");
    beep(BEEP_ERROR);
    closeNoticeOnInput(before);
}

}  // namespace kd
