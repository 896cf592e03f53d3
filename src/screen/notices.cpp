#include "screen/notices.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/beep.h"
#include "core/settings.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect NOTICE_BOX{1, 1, 3, 78};
// The cause goes on the lines under the notice, in a box that grows to hold them.
constexpr int CAUSE_COLUMN = 3;
constexpr size_t CAUSE_WIDTH = NOTICE_BOX.right - CAUSE_COLUMN;
constexpr size_t CAUSE_LINES = 2;
constexpr uint8_t PRINTER_NOT_READY_COLOUR = 0x40;  // black on red

enum class NoticePause { mouseRepeat, none };

// The cause in lines of the box's width, broken at blanks where it can be; what does
// not fit in CAUSE_LINES lines is cut.
std::vector<std::string_view> causeLines(std::string_view cause) {
    std::vector<std::string_view> lines;
    while (!cause.empty() && lines.size() < CAUSE_LINES) {
        size_t length = std::min(cause.size(), CAUSE_WIDTH);
        if (length < cause.size()) {
            const size_t blank = cause.substr(0, length + 1).find_last_of(' ');
            if (blank != std::string_view::npos && blank > 0) length = blank;
        }
        lines.push_back(cause.substr(0, length));
        cause.remove_prefix(length);
        while (!cause.empty() && cause.front() == ' ') cause.remove_prefix(1);
    }
    return lines;
}

// The framed box over rows 1-3 with the notice on its middle row (and the cause on the
// rows under it, the box that much taller): the beep, the pause asked for, then a key or
// a click (waited out) closes it.
void showNotice(uint8_t attribute, int column, const char* text, NoticePause pause,
                std::string_view cause = {}, BeepKind sound = BEEP_ERROR) {
    const std::vector<std::string_view> lines = causeLines(cause);
    WindowRect area = NOTICE_BOX;
    area.bottom += static_cast<int>(lines.size());
    Popup box(area, attribute);
    drawTextAt(2, column, text);
    for (size_t i = 0; i < lines.size(); ++i) {
        moveTo(3 + static_cast<int>(i), CAUSE_COLUMN);
        for (char c : lines[i]) putCell(static_cast<uint8_t>(c));
    }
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
