#include "screen/popup.h"

#include "platform/console.h"
#include "screen/frames.h"
#include "screen/saved_window.h"

namespace kd {

Popup::Popup(const WindowRect& rect, uint8_t attribute, PopupFrame frame)
    : rect_(rect), savedState_(screenState()) {
    Console& c = console();
    savedCursorRow_ = c.cursorRow();
    savedCursorColumn_ = c.cursorColumn();
    savedCursorHidden_ = c.cursorShape() == CursorShape::hidden;
    const MouseState& m = mouseState();
    savedBox_ = m.box;
    savedPointerX_ = m.pointerX;
    savedPointerY_ = m.pointerY;
    opened_ = openWindow(rect, attribute);
    if (opened_ && frame == PopupFrame::drawn) drawFrame();
}

Popup::~Popup() {
    if (opened_) restoreWindow();
    screenState() = savedState_;
    locateCell();
    Console& c = console();
    c.setCursor(savedCursorRow_, savedCursorColumn_);
    c.setCursorShape(savedCursorHidden_ ? CursorShape::hidden : CursorShape::underline);
    MouseState& m = mouseState();
    if (!m.mousePresent) return;
    restorePointerBox(savedBox_);
    m.pointerX = savedPointerX_;
    m.pointerY = savedPointerY_;
    movePointer();
}

}  // namespace kd
