/*
 * Runs one pull-down from opening to closing. The constructor draws the menu, nextEvent then turns
 * mouse and keyboard input into events, and close gives the screen back and records how the menu
 * was left. runPullDown drives that cycle for a plain menu, while an owner with its own needs can
 * loop over nextEvent itself. The bar position belongs to the PullDown object, but the menu index
 * and background colour are shared state that outlives it.
 */
#include "screen/pull_down.h"

#include "core/settings.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/popup.h"

namespace kd {
namespace {

constexpr uint8_t JOINT_ROW = 4;
constexpr uint8_t DEFAULT_MENU_COLOUR = 0x1F;  // markColour's built-in value
constexpr int MAX_PICKED_ITEMS = 8;            // the rows mode counts items 1 to 8 from its first row

struct MenuState {
    MenuIndex index;
    uint8_t colour = DEFAULT_MENU_COLOUR;
};

MenuState& menuState() {
    static MenuState state;
    return state;
}

// The Quit pull-down's answer to the right button: N.
constexpr int QUIT_NO_ITEM = 1;

PullDownEvent eventOf(PullDownEventKind kind, int item = -1, KeyCode key = 0) { return {kind, item, key}; }

}  // namespace

MenuIndex& menuIndex() { return menuState().index; }

uint8_t& menuColour() { return menuState().colour; }

void resetPullDowns() { menuState() = MenuState{}; }

PullDown::PullDown(const PullDownLayout& layout) : layout_(layout) { draw(); }

PullDown::~PullDown() { close(PullDownExit::none); }

// Opens the menu: saves what it covers, boxes the pointer, draws frame, joint, items, bar.
void PullDown::draw() {
    menuIndex() = {layout_.id, PullDownExit::none};
    // The position must be read before boxPointer moves the pointer; close uses it for the View
    // pull-down.
    readMouse();
    savedPointerX_ = mouseState().pointerX;
    savedPointerY_ = mouseState().pointerY;

    // Comes before boxPointer and the drawing below, because the Popup records the pointer box and
    // writer state it has to give back.
    popup_.emplace(layout_.window, menuColour(), settings.normalColour);
    boxPointer();

    ScreenState& s = screenState();
    s.attribute = settings.normalColour;
    moveTo(JOINT_ROW, layout_.jointLeft);
    putCell(layout_.jointLeftChar);
    for (int column = layout_.jointLeft + 1; column < layout_.jointRight; ++column) putCell(' ');
    putCell(layout_.jointRightChar);

    s.attribute = menuColour();
    if (layout_.title) drawTextAt(layout_.titleRow, layout_.itemColumn, layout_.title);
    for (int i = 0; i < layout_.itemCount; ++i) {
        drawTextAt(layout_.items[i].row, layout_.itemColumn, layout_.items[i].text);
    }
    bar_ = layout_.firstBarItem;
    if (layout_.itemCount > 0) paintRow(layout_.items[bar_].row, settings.highlightColour);
    // The click that opened the menu may still be held or counted; without these two calls the
    // first nextEvent could take it as a click on an item.
    waitMouseRelease();
    forgetPresses();
}

void PullDown::resume() {
    boxPointer();
    forgetPresses();
}

void PullDown::boxPointer() {
    setPointerBox(layout_.boxLeft, layout_.boxRight, layout_.boxTop, layout_.boxBottom);
    // setPointerBox already leaves the pointer on the top row, one column right of the left edge,
    // so it is moved again only when the layout starts it elsewhere.
    if (layout_.pointerRow != layout_.boxTop || layout_.pointerColumn != layout_.boxLeft + 1) {
        cellToPointer(layout_.pointerRow, layout_.pointerColumn);
        movePointer();
    }
}

void PullDown::close(PullDownExit exit) {
    // An empty popup_ means the menu is already closed. This keeps the destructor, which passes
    // none, from overwriting the exit recorded by an earlier close.
    if (!popup_) return;
    popup_.reset();
    placeCursor();
    // Follows the Popup's closing, which puts back the pointer box it found, so that the main
    // screen's box is the one left in force.
    mainPointerBox();
    if (layout_.id == PullDownId::view) {
        mouseState().pointerX = savedPointerX_;
        mouseState().pointerY = savedPointerY_;
        movePointer();
    }
    menuIndex().exit = exit;
}

void PullDown::setClickHandler(std::function<bool(int row, int column)> handler) {
    // An empty function removes the handler, since clickEvent tests it before calling.
    clickHandler_ = std::move(handler);
}

void PullDown::paintRow(int row, uint8_t attribute) {
    const KeptScreenState kept;
    WindowRect& window = screenState().window;
    window.left = static_cast<uint8_t>(layout_.window.left + 1);
    window.right = layout_.window.right;
    paintBar(row, attribute);
}

void PullDown::moveBar(int item) {
    // An index outside the items leaves the bar where it is. The old row is repainted before bar_
    // changes, as bar_ is the only record of which row is highlighted.
    if (item < 0 || item >= layout_.itemCount) return;
    paintRow(layout_.items[bar_].row, menuColour());
    bar_ = item;
    paintRow(layout_.items[bar_].row, settings.highlightColour);
}

PullDownEvent PullDown::nextEvent() {
    PullDownEvent event;
    for (;;) {
        if (mouseEvent(event)) return event;
        if (keyWaiting()) {
            if (keyEvent(readKey(), event)) return event;
            continue;
        }
        console().idle(-1);
    }
}

// Enter on an item: the [Esc] item leaves, any other is chosen.
PullDownEvent PullDown::enterOn(int item) const {
    // Enter, row clicks and F1 in Help come through here, so the [Esc] item leaves in each case.
    // An escItem of -1 matches no index.
    if (item == layout_.escItem) return eventOf(PullDownEventKind::leave);
    return eventOf(PullDownEventKind::chosen, item);
}

// The mouse, read before the keyboard: the right button leaves, the left acts by the
// pointer once released. Returns false when nothing happened that the menu acts on.
bool PullDown::mouseEvent(PullDownEvent& event) {
    if (!mouseState().mousePresent) return false;
    readMouseOrPresses();
    if (mouseState().rightDown) {
        // Waited out, so that the screen below does not take the same press.
        waitMouseRelease();
        // In Quit the right button counts as an answer, so runPullDown returns chosen with item 1
        // rather than a leave.
        event = layout_.id == PullDownId::quit ? eventOf(PullDownEventKind::chosen, QUIT_NO_ITEM)
                                               : eventOf(PullDownEventKind::leave);
        return true;
    }
    if (!mouseState().leftDown) return false;
    if (layout_.mouseMode != PullDownMouseMode::own) waitMouseRelease();
    return clickEvent(pointerCell(), event);
}

bool PullDown::clickEvent(CellPosition cell, PullDownEvent& event) {
    // The edge columns are tested before the owner's handler, so a handler cannot take the clicks
    // that chain to a neighbour.
    if (cell.column == layout_.boxLeft) {
        event = eventOf(PullDownEventKind::chainLeft);
        return true;
    }
    if (cell.column == layout_.boxRight) {
        event = eventOf(PullDownEventKind::chainRight);
        return true;
    }
    if (clickHandler_ && clickHandler_(cell.row, cell.column)) {
        event = eventOf(PullDownEventKind::handled);
        return true;
    }
    switch (layout_.mouseMode) {
        case PullDownMouseMode::firstItemOrLeave:
            event = cell.row == layout_.items[0].row ? enterOn(0) : eventOf(PullDownEventKind::leave);
            return true;
        case PullDownMouseMode::rows:
        case PullDownMouseMode::rowsBetweenIsBar: return pickItemUnderPointer(cell.row, event);
        case PullDownMouseMode::own: break;
    }
    return false;
}

// The rows mode: items 1 to 8 lie two rows apart from the first; a row above the first
// picks the item before it, with the bar on the first.
bool PullDown::pickItemUnderPointer(int row, PullDownEvent& event) {
    if (layout_.itemCount == 0) return false;
    const int base = layout_.pickBase;
    const int first = layout_.items[base].row;
    if (row < first) {
        moveBar(base);
        // With pickBase 1, a click above item 1 puts the bar on item 1 but chooses item 0. With
        // pickBase 0 there is no earlier item, so item 0 itself is chosen.
        event = enterOn(base > 0 ? base - 1 : base);
        return true;
    }
    const int offset = row - first;
    // If the base is item 0 on row 6, row 10 gives offset 4 and item 2, while row 9 gives the odd
    // offset 3 and counts as a row between items.
    const int item = base + offset / 2;
    if (offset % 2 == 0 && offset / 2 < MAX_PICKED_ITEMS && item < layout_.itemCount) {
        moveBar(item);
        event = enterOn(item);
        return true;
    }
    // Rows below the last item also get here, so in this mode they choose the bar's item too; in
    // plain rows mode the click is dropped and the menu stays open.
    if (layout_.mouseMode == PullDownMouseMode::rowsBetweenIsBar) {
        event = enterOn(bar_);
        return true;
    }
    return false;
}

// The keys every pull-down shares. Returns false for a key the menu ignores.
bool PullDown::keyEvent(KeyCode key, PullDownEvent& event) {
    const int count = layout_.itemCount;
    if (isExtendedKey(key)) {
        const uint8_t scan = keyScan(key);
        if (scan == SCAN_LEFT) {
            event = eventOf(PullDownEventKind::chainLeft);
        } else if (scan == SCAN_RIGHT) {
            event = eventOf(PullDownEventKind::chainRight);
        } else if ((scan == SCAN_UP || scan == SCAN_DOWN) && count > 0) {
            // Wraps at both ends: with 5 items, Down from 4 gives 5 % 5 = 0 and Up from 0 gives 4
            // % 5 = 4. Adding count - 1 instead of subtracting 1 keeps the sum from going
            // negative.
            moveBar((bar_ + (scan == SCAN_DOWN ? 1 : count - 1)) % count);
            event = eventOf(PullDownEventKind::barMoved);
        } else if (scan == SCAN_F1 && layout_.id == PullDownId::help) {
            event = enterOn(0);
        } else {
            event = eventOf(PullDownEventKind::key, -1, key);
        }
        return true;
    }
    // Item keys are stored in upper case, so the typed letter is raised to match. The key event at
    // the end still carries the key word as it was typed.
    const uint8_t ch = toUpper(keyChar(key));
    if (ch == CHAR_ENTER && count > 0) {
        event = enterOn(bar_);
        return true;
    }
    if (ch == CHAR_ESC || (ch == 'Q' && layout_.id == PullDownId::help)) {
        event = eventOf(PullDownEventKind::leave);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // A letter chooses its item at once without moving the bar; if two items shared a letter,
        // the first would win.
        if (layout_.items[i].key == ch && ch != KEY_ESC_ITEM) {
            event = eventOf(PullDownEventKind::chosen, i);
            return true;
        }
    }
    event = eventOf(PullDownEventKind::key, -1, key);
    return true;
}

PullDownResult runPullDown(PullDownId id, const ItemAction& action) {
    PullDown menu(pullDownLayout(id));
    for (;;) {
        const PullDownEvent event = menu.nextEvent();
        PullDownExit exit;
        switch (event.kind) {
            case PullDownEventKind::chosen:
                // The action runs with the menu still on the screen. After stayOpen, resume boxes
                // the pointer again and the loop goes on with the same menu and bar position.
                if (action && action(event.item) == ItemOutcome::stayOpen) {
                    menu.resume();
                    continue;
                }
                exit = PullDownExit::chosen;
                break;
            case PullDownEventKind::leave: exit = PullDownExit::none; break;
            case PullDownEventKind::chainLeft: exit = PullDownExit::chainLeft; break;
            case PullDownEventKind::chainRight: exit = PullDownExit::chainRight; break;
            // Bar moves, unclaimed keys and handled clicks need nothing here, so the menu just
            // waits for the next event.
            default: continue;
        }
        // Closed explicitly so that menuIndex receives the real exit; the destructor then finds
        // nothing left to do.
        menu.close(exit);
        return {id, exit, exit == PullDownExit::chosen ? event.item : -1};
    }
}

}  // namespace kd
