// The dialog that sets the mouse scroll speed, the pace of every repeat while a mouse
// button is held.
#include <algorithm>

#include "core/settings.h"
#include "screen/line_editor.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"
#include "viewer/viewer.h"

namespace kd {
namespace {

constexpr WindowRect SPEED_BOX{10, 20, 15, 60};
constexpr int ENTRY_ROW = 12;
constexpr int ENTRY_COLUMN = 33;
constexpr int VALUE_ROW = 14;
constexpr int VALUE_COLUMN = 33;
constexpr int LABEL_COLUMN = 25;
constexpr int FASTEST = 100;

}  // namespace

void setMouseScrollSpeed() {
    Popup box(SPEED_BOX, settings.normalColour);
    moveTo(VALUE_ROW, VALUE_COLUMN);
    writeNumber3(settings.mouseScrollSpeed);
    drawTextAt(11, LABEL_COLUMN, "Enter mouse scroll speed (0-100)");
    drawTextAt(VALUE_ROW, LABEL_COLUMN, "Set at:");
    moveTo(ENTRY_ROW, ENTRY_COLUMN);
    placeCursor();
    showCursor();
    // Three characters are enough for 100 but also let in entries up to 999, which are cut to
    // range below.
    LineStorage<3> entry;
    const EditResult result = editLine(entry.buffer());
    hideCursor();
    // Cancelling or entering nothing keeps the current speed.
    if (result.cancelled || result.count == 0) return;
    const std::optional<uint16_t> value = parseNumber(entry.buffer());
    // The cap comes before the narrowing to 8 bits: 300 becomes 100, where a bare cast would give
    // 44. Text that is no number leaves the setting alone.
    if (value) settings.mouseScrollSpeed = static_cast<uint8_t>(std::min<int>(*value, FASTEST));
}

}  // namespace kd
