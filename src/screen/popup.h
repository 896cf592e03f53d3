// The bracket every pop-up opens with: the saved window over its rectangle, optionally its
// frame, and on leaving everything it changed given back.
#pragma once

#include <cstdint>

#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {

enum class PopupFrame { none, drawn };

// An open pop-up. Opening saves the cells under rect on the saved-window stack, clears
// them in attribute and, with PopupFrame::drawn, frames the rectangle. Closing (the
// destructor) puts the cells back, then the writer's row, column, attribute and window,
// the hardware cursor's place and shape, and the pointer box and position it found.
class Popup {
public:
    Popup(const WindowRect& rect, uint8_t attribute, PopupFrame frame = PopupFrame::drawn);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // False when the pool had no room: nothing was saved or cleared, and closing restores
    // only the writer state.
    bool opened() const { return opened_; }
    const WindowRect& rect() const { return rect_; }

private:
    WindowRect rect_;
    bool opened_ = false;
    ScreenState savedState_;
    int savedCursorRow_ = 0;
    int savedCursorColumn_ = 0;
    bool savedCursorHidden_ = false;
    PointerBox savedBox_;
    int savedPointerX_ = 0;
    int savedPointerY_ = 0;
};

}  // namespace kd
