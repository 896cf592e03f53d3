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
// The box with a line for the cause under the notice.
constexpr WindowRect CAUSE_BOX{1, 1, 4, 78};
constexpr int CAUSE_COLUMN = 3;
constexpr size_t CAUSE_WIDTH = CAUSE_BOX.right - CAUSE_COLUMN;
constexpr uint8_t PRINTER_NOT_READY_COLOUR = 0x40;  // black on red

enum class NoticePause { mouseRepeat, none };

// The framed box over rows 1-3 with the notice on its middle row (rows 1-4 with the cause
// under it, cut to the box): the beep, the pause asked for, then a key or a click (waited
// out) closes it.
void showNotice(uint8_t attribute, int column, const char* text, NoticePause pause,
                std::string_view cause = {}, BeepKind sound = BEEP_ERROR) {
    Popup box(cause.empty() ? NOTICE_BOX : CAUSE_BOX, attribute);
    drawTextAt(2, column, text);
    moveTo(3, CAUSE_COLUMN);
    for (char c : cause.substr(0, CAUSE_WIDTH)) putCell(static_cast<uint8_t>(c));
    beep(sound);
    if (pause == NoticePause::mouseRepeat) mouseRepeatDelay();
    waitKeyOrClickAndRelease();
}

}  // namespace

void showDiskFullNotice() {
    showNotice(settings.markColour, 4, " DISK FULL! Save not complete.", NoticePause::mouseRepeat);
}

void showPrinterNotReady(std::string_view cause) {
    showNotice(PRINTER_NOT_READY_COLOUR, 2, " Printer not ready. Press a key", NoticePause::none, cause);
}

void showPrinterQueued(std::string_view cause) {
    showNotice(settings.markColour, 2, " Job queued. Press a key", NoticePause::none, cause, BEEP_DONE);
}

}  // namespace kd
