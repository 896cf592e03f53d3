// The bracket every pop-up opens with: the saved window over its rectangle, optionally its
// frame, and on leaving everything it changed given back.
#pragma once

#include <cstdint>
#include <exception>

#include "platform/console.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {

enum class PopupFrame { none, drawn };

// An open pop-up. Opening saves the cells under rect on the saved-window stack and clears
// them in attribute, and frames the rectangle when asked. Closing (close, or the
// destructor) puts the cells back, then the writer's row, column, attribute and window, the
// hardware cursor's place and shape, and the pointer box it found; the pointer itself stays
// where the user left it.
class Popup {
public:
    // Cleared in attribute, and with PopupFrame::drawn framed in the same attribute.
    Popup(const WindowRect& rect, uint8_t attribute, PopupFrame frame = PopupFrame::drawn);
    // Cleared in attribute and framed in frameAttribute; the writer is left in attribute.
    Popup(const WindowRect& rect, uint8_t attribute, uint8_t frameAttribute);
    // A pop-up left by an exception (a session ended, a test's console out of input) is not
    // closed: the screen stays as the program left it, for the failure's dump.
    ~Popup() {
        if (std::uncaught_exceptions() == exceptionsAtOpen_) close();
    }
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // Gives everything back now; afterwards (and in the destructor) it does nothing.
    void close();

    // False when the pool had no room: nothing was saved or cleared, and closing gives back
    // only the writer state, the cursor and the pointer box.
    bool opened() const { return opened_; }
    const WindowRect& rect() const { return rect_; }

private:
    // Records what closing gives back; opens nothing.
    explicit Popup(const WindowRect& rect);

    WindowRect rect_;
    bool opened_ = false;
    bool open_ = true;
    int exceptionsAtOpen_ = std::uncaught_exceptions();
    ScreenState savedState_;
    int savedCursorRow_ = 0;
    int savedCursorColumn_ = 0;
    CursorShape savedCursorShape_ = CursorShape::hidden;
    PointerBox savedBox_;
};

}  // namespace kd
