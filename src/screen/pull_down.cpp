/*
 * Draws and runs the menu bar's pull-downs from a constant table of layouts. An open menu turns
 * mouse and key input into events; runPullDown takes them until one ends the menu, then closes it
 * and returns the result, while an owner with a menu of its own can take the events itself. The
 * last menu opened, how it was left and the background colour live outside the menu object, so
 * they outlast it. The colour has to be set before a menu opens, since both drawing and bar moves
 * read it.
 */
#include "screen/pull_down.h"

#include <array>

#include "core/settings.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/popup.h"

namespace kd {
namespace {

// The top row of every window in LAYOUTS, so the joint replaces part of the frame's top edge.
constexpr uint8_t JOINT_ROW = 4;
constexpr uint8_t DEFAULT_MENU_COLOUR = 0x1F;  // markColour's built-in value
constexpr uint8_t KEY_ESC_ITEM = CHAR_ESC;
constexpr int MAX_PICKED_ITEMS = 8;  // the rows mode counts items 1 to 8 from its first row

struct MenuState {
    MenuIndex index;
    uint8_t colour = DEFAULT_MENU_COLOUR;
};

MenuState& menuState() {
    static MenuState state;
    return state;
}

using Mode = PullDownMouseMode;

// The eight pull-downs in menu-bar order. X Drive's bottom row follows the drive count and
// its list comes from the drive menu's owner.
const std::array<PullDownLayout, PULL_DOWN_COUNT> LAYOUTS = {{
    {.id = PullDownId::view,
     .window = {4, 15, 10, 32},
     .jointLeft = 15,
     .jointLeftChar = FRAME_VERTICAL,
     .jointRight = 23,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 17,
     .items = {{{6, "[V]iew file", 'V'}, {8, "[Esc]  Abort", KEY_ESC_ITEM}}},
     .itemCount = 2,
     .escItem = 1,
     .boxLeft = 15,
     .boxRight = 32,
     .boxTop = 6,
     .boxBottom = 8,
     .pointerRow = 6,
     .pointerColumn = 16,
     .mouseMode = Mode::firstItemOrLeave},
    {.id = PullDownId::print,
     .window = {4, 23, 23, 64},
     .jointLeft = 23,
     .jointLeftChar = FRAME_VERTICAL,
     .jointRight = 31,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 25,
     .items = {{{6, "  [R]edirect to file", 'R'},
                {8, "  [P]rint ", 'P'},
                {10, "  [H]eader toggle ", 'H'},
                {12, "  [ 0] [ 1] [ 2] [ 3]    Changes Pmode", 0},
                {14, "  [Alt-P] Preview # of Printed Pages", 0},
                {16, "  [F]ormfeed ", 'F'},
                {18, "  [B]ox", 'B'},
                {20, "  [M]argins", 'M'},
                {22, "  [Esc]     Abort", KEY_ESC_ITEM}}},
     .itemCount = 9,
     .firstBarItem = 1,
     .escItem = 8,
     .boxLeft = 23,
     .boxRight = 64,
     .boxTop = 5,
     .boxBottom = 22,
     .pointerRow = 8,
     .pointerColumn = 24,
     .mouseMode = Mode::rows,
     .pickBase = 1},
    {.id = PullDownId::file,
     .window = {4, 30, 15, 60},
     .jointLeft = 31,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 38,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 31,
     .items = {{{7, "  [C]opy   tagged files", 'C'},
                {9, "  [M]ove   tagged files", 'M'},
                {11, "  [D]elete tagged files", 'D'},
                {13, "  [Esc]    Abort", KEY_ESC_ITEM}}},
     .itemCount = 4,
     .escItem = 3,
     .boxLeft = 30,
     .boxRight = 60,
     .boxTop = 7,
     .boxBottom = 13,
     .pointerRow = 7,
     .pointerColumn = 31,
     .mouseMode = Mode::rows},
    {.id = PullDownId::xDrive,
     .window = {4, 32, 12, 55},
     .jointLeft = 38,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 48,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 43,
     .boxLeft = 32,
     .boxRight = 55,
     .boxTop = 6,
     .boxBottom = 6,
     .pointerRow = 6,
     .pointerColumn = 35,
     .mouseMode = Mode::own},
    {.id = PullDownId::dir,
     .window = {4, 45, 10, 70},
     .jointLeft = 48,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 54,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 48,
     .items = {{{6, "[D] change Dir", 'D'}, {8, "[Esc] Abort", KEY_ESC_ITEM}}},
     .itemCount = 2,
     .escItem = 1,
     .boxLeft = 45,
     .boxRight = 70,
     .boxTop = 6,
     .boxBottom = 8,
     .pointerRow = 6,
     .pointerColumn = 46,
     .mouseMode = Mode::rowsBetweenIsBar},
    {.id = PullDownId::set,
     .window = {4, 50, 10, 70},
     .jointLeft = 54,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 61,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 55,
     .items = {{{6, "[S]ettings ", 'S'}, {8, "[Esc] Abort", KEY_ESC_ITEM}}},
     .itemCount = 2,
     .escItem = 1,
     .boxLeft = 50,
     .boxRight = 70,
     .boxTop = 6,
     .boxBottom = 8,
     .pointerRow = 6,
     .pointerColumn = 51,
     .mouseMode = Mode::rows},
    {.id = PullDownId::help,
     .window = {4, 54, 16, 79},
     .jointLeft = 61,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 68,
     .jointRightChar = FRAME_BOTTOM_LEFT,
     .itemColumn = 60,
     .items = {{{6, "[H]elp screen", 'H'},
                {8, "[A]lt-keys", 'A'},
                {10, "[C]trl-keys", 'C'},
                {12, "[M]ouse help", 'M'},
                {14, "[Esc]  Abort", KEY_ESC_ITEM}}},
     .itemCount = 5,
     .escItem = 4,
     .boxLeft = 54,
     .boxRight = 79,
     .boxTop = 6,
     .boxBottom = 14,
     .pointerRow = 6,
     .pointerColumn = 55,
     .mouseMode = Mode::rows},
    {.id = PullDownId::quit,
     .window = {4, 56, 11, 79},
     .jointLeft = 68,
     .jointLeftChar = FRAME_BOTTOM_RIGHT,
     .jointRight = 79,
     .jointRightChar = FRAME_VERTICAL,
     .itemColumn = 57,
     .items = {{{7, "       [Y]es", 'Y'}, {9, "       [N]o", 'N'}}},
     .itemCount = 2,
     .title = "  Quit Kordane?",
     .titleRow = 5,
     .boxLeft = 56,
     .boxRight = 79,
     .boxTop = 7,
     .boxBottom = 9,
     .pointerRow = 7,
     .pointerColumn = 57,
     .mouseMode = Mode::firstItemOrLeave},
}};

// The Quit pull-down's answer to the right button: N.
constexpr int QUIT_NO_ITEM = 1;

PullDownEvent eventOf(PullDownEventKind kind, int item = -1, KeyCode key = 0) { return {kind, item, key}; }

}  // namespace

// Adds 7 instead of subtracting 1 so that the remainder is never negative: view is 0, and 7 % 8
// gives 7, quit.
PullDownId leftNeighbour(PullDownId id) {
    return static_cast<PullDownId>((static_cast<int>(id) + PULL_DOWN_COUNT - 1) % PULL_DOWN_COUNT);
}

// Wraps at the end of the bar: quit is 7, and 8 % 8 gives 0, view.
PullDownId rightNeighbour(PullDownId id) {
    return static_cast<PullDownId>((static_cast<int>(id) + 1) % PULL_DOWN_COUNT);
}

MenuIndex& menuIndex() { return menuState().index; }

uint8_t& menuColour() { return menuState().colour; }

void resetPullDowns() { menuState() = MenuState{}; }

// The id is used directly as the index, so the rows of LAYOUTS must stay in the order of
// PullDownId.
const PullDownLayout& pullDownLayout(PullDownId id) { return LAYOUTS[static_cast<int>(id)]; }

// The layout is copied into the menu, so an owner may pass an adjusted copy that does not outlive
// the call.
PullDown::PullDown(const PullDownLayout& layout) : layout_(layout) { draw(); }

// After an explicit close this does nothing, and the exit recorded there stands; a menu still open
// is recorded as left without a choice.
PullDown::~PullDown() { close(PullDownExit::none); }

// Opens the menu: saves what it covers, boxes the pointer, draws frame, joint, items, bar.
void PullDown::draw() {
    menuIndex() = {layout_.id, PullDownExit::none};
    // The pointer's place is noted before boxPointer can move it.
    readMouse();
    savedPointerX_ = mouseState().pointerX;
    savedPointerY_ = mouseState().pointerY;

    popup_.emplace(layout_.window, menuColour(), settings.normalColour);
    boxPointer();

    ScreenState& s = screenState();
    s.attribute = settings.normalColour;
    // The joint comes after the pop-up has drawn its frame, or the frame would cover it. For View,
    // the glyphs go to columns 15 and 23 and spaces to 16 through 22.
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
    // X Drive's layout has no items; its unused entries hold row 0, so without the test the bar
    // would be painted on the top screen row.
    if (layout_.itemCount > 0) paintRow(layout_.items[bar_].row, settings.highlightColour);
    // A button still held from opening the menu must not count as a click inside it.
    waitMouseRelease();
    forgetPresses();
}

// Redraws nothing: whatever was shown over the menu must have put the menu's cells back before
// this is called.
void PullDown::resume() {
    boxPointer();
    forgetPresses();
}

void PullDown::boxPointer() {
    setPointerBox(layout_.boxLeft, layout_.boxRight, layout_.boxTop, layout_.boxBottom);
    // The extra move is made only when the start cell is not on the box's top row, one column in
    // from its left edge. In the table that holds for Print (row 8 against 5) and X Drive (column
    // 35 against 33).
    if (layout_.pointerRow != layout_.boxTop || layout_.pointerColumn != layout_.boxLeft + 1) {
        cellToPointer(layout_.pointerRow, layout_.pointerColumn);
        movePointer();
    }
}

void PullDown::close(PullDownExit exit) {
    if (!popup_) return;
    popup_.reset();
    // The writer's row and column are back by now, and the hardware cursor is set to match them.
    placeCursor();
    mainPointerBox();
    // Done after the main screen's box is in force, so that the menu's box no longer bounds the
    // pointer.
    if (layout_.id == PullDownId::view) {
        mouseState().pointerX = savedPointerX_;
        mouseState().pointerY = savedPointerY_;
        movePointer();
    }
    // Reached once per opened menu, because a second close returns at the top; the first exit
    // given is the one that stays.
    menuIndex().exit = exit;
}

void PullDown::setClickHandler(std::function<bool(int row, int column)> handler) {
    clickHandler_ = std::move(handler);
}

// paintBar is given no columns, so they are set through the writer's window: for View, left
// becomes 16, just inside the frame, and right stays 32.
void PullDown::paintRow(int row, uint8_t attribute) {
    const KeptScreenState kept;
    WindowRect& window = screenState().window;
    window.left = static_cast<uint8_t>(layout_.window.left + 1);
    window.right = layout_.window.right;
    paintBar(row, attribute);
}

// An index outside the items is ignored. The old row is repainted before bar_ changes, since bar_
// is the only record of where the bar is.
void PullDown::moveBar(int item) {
    if (item < 0 || item >= layout_.itemCount) return;
    paintRow(layout_.items[bar_].row, menuColour());
    bar_ = item;
    paintRow(layout_.items[bar_].row, settings.highlightColour);
}

// Idles only when neither the mouse nor the keyboard has anything, and looks at the mouse again
// before each key.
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
        // Quit reports the right button as its [N]o item being chosen, whereas Esc in the same
        // menu is reported as leave.
        event = layout_.id == PullDownId::quit ? eventOf(PullDownEventKind::chosen, QUIT_NO_ITEM)
                                               : eventOf(PullDownEventKind::leave);
        return true;
    }
    if (!mouseState().leftDown) return false;
    // In the own mode the event can be reported with the button still down; the next menu's draw
    // waits for the release.
    if (layout_.mouseMode != PullDownMouseMode::own) waitMouseRelease();
    return clickEvent(pointerCell(), event);
}

// The edge columns are tested first and on any row, so the click handler never sees them. In
// Print, a click in column 23 chains left and one in column 64 chains right.
bool PullDown::clickEvent(CellPosition cell, PullDownEvent& event) {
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
            // In Quit, row 7 chooses [Y]es, and rows 8 and 9 leave, so a click on [N]o arrives as
            // leave and not as item 1.
            event = cell.row == layout_.items[0].row ? enterOn(0) : eventOf(PullDownEventKind::leave);
            return true;
        case PullDownMouseMode::rows:
        case PullDownMouseMode::rowsBetweenIsBar: return pickItemUnderPointer(cell.row, event);
        // A click the owner did not take is dropped, and nextEvent goes on to the keyboard.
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
    // Only Print's box reaches above its base item: the base is item 1 on row 8 and the box starts
    // on row 5, so rows 5 to 7 pick item 0.
    if (row < first) {
        moveBar(base);
        event = enterOn(base > 0 ? base - 1 : base);
        return true;
    }
    const int offset = row - first;
    // Items are two rows apart, so half the offset is the number of items below the base. In
    // Print, row 12 has offset 4 and gives item 1 + 2 = 3; row 9 has the odd offset 1 and hits no
    // item.
    const int item = base + offset / 2;
    if (offset % 2 == 0 && offset / 2 < MAX_PICKED_ITEMS && item < layout_.itemCount) {
        moveBar(item);
        event = enterOn(item);
        return true;
    }
    if (layout_.mouseMode == PullDownMouseMode::rowsBetweenIsBar) {
        // The bar stays where it is, so with the bar on [Esc] a click between Dir's rows leaves
        // the menu.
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
            // Up adds count - 1 so that the remainder stays non-negative and the bar wraps: with 9
            // items, Up from 0 gives 8 and Down from 8 gives 0.
            moveBar((bar_ + (scan == SCAN_DOWN ? 1 : count - 1)) % count);
            event = eventOf(PullDownEventKind::barMoved);
        } else if (scan == SCAN_F1 && layout_.id == PullDownId::help) {
            // F1 inside Help acts as Enter on the first item, wherever the bar is.
            event = enterOn(0);
        } else {
            event = eventOf(PullDownEventKind::key, -1, key);
        }
        return true;
    }
    // Item keys are stored in upper case, so a typed 'v' finds 'V'.
    const uint8_t ch = toUpper(keyChar(key));
    // In a menu without items Enter falls through to the key event, which lets the owner act on
    // it.
    if (ch == CHAR_ENTER && count > 0) {
        event = enterOn(bar_);
        return true;
    }
    // Esc leaves whether or not the menu has an [Esc] item, as in Quit.
    if (ch == CHAR_ESC || (ch == 'Q' && layout_.id == PullDownId::help)) {
        event = eventOf(PullDownEventKind::leave);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (layout_.items[i].key == ch && ch != KEY_ESC_ITEM) {
            // The bar is not moved to an item chosen by its letter, so the owner must use the
            // event's item, not barItem.
            event = eventOf(PullDownEventKind::chosen, i);
            return true;
        }
    }
    event = eventOf(PullDownEventKind::key, -1, key);
    return true;
}

// The action runs with the menu still on screen. When there is no action, a chosen item closes the
// menu and the caller does the work.
PullDownResult runPullDown(PullDownId id, const ItemAction& action) {
    PullDown menu(pullDownLayout(id));
    for (;;) {
        const PullDownEvent event = menu.nextEvent();
        PullDownExit exit;
        switch (event.kind) {
            case PullDownEventKind::chosen:
                if (action && action(event.item) == ItemOutcome::stayOpen) {
                    menu.resume();
                    continue;
                }
                exit = PullDownExit::chosen;
                break;
            case PullDownEventKind::leave: exit = PullDownExit::none; break;
            case PullDownEventKind::chainLeft: exit = PullDownExit::chainLeft; break;
            case PullDownEventKind::chainRight: exit = PullDownExit::chainRight; break;
            // Bar moves and keys that match no item do not end the menu; they are dropped here, as
            // no owner is listening.
            default: continue;
        }
        // Closed explicitly so that menuIndex gets the real exit; the destructor alone would
        // record none and the command loop could not chain.
        menu.close(exit);
        return {id, exit, exit == PullDownExit::chosen ? event.item : -1};
    }
}

}  // namespace kd
