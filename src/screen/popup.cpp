/*
 * Records the writer state, cursor and pointer box before opening a window, because opening
 * already overwrites the writer's attribute and window.
 */
#include "screen/popup.h"

#include "screen/frames.h"
#include "screen/saved_window.h"

namespace kd {

Popup::Popup(const WindowRect& rect, uint8_t attribute, PopupFrame frame) : Popup(rect) {
    opened_ = openWindow(rect, attribute);
    if (opened_ && frame == PopupFrame::drawn) drawFrame();
}

Popup::Popup(const WindowRect& rect, uint8_t attribute, uint8_t frameAttribute) : Popup(rect) {
    opened_ = openWindow(rect, attribute);
    if (!opened_) return;
    screenState().attribute = frameAttribute;
    drawFrame();
    screenState().attribute = attribute;
}

Popup::Popup(const WindowRect& rect) : rect_(rect), savedState_(screenState()), savedBox_(mouseState().box) {
    const Console& c = console();
    savedCursorRow_ = c.cursorRow();
    savedCursorColumn_ = c.cursorColumn();
    savedCursorShape_ = c.cursorShape();
}

void Popup::close() {
    if (!open_) return;
    open_ = false;
    // A failed open pushed no record, so popping here would take the window of an enclosing
    // pop-up.
    if (opened_) restoreWindow();
    // Written after restoreWindow, which leaves the writer's window set to the popped rectangle.
    screenState() = savedState_;
    locateCell();
    Console& c = console();
    c.setCursor(savedCursorRow_, savedCursorColumn_);
    c.setCursorShape(savedCursorShape_);
    restorePointerBox(savedBox_);
}

}  // namespace kd
