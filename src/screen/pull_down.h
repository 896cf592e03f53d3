// The machinery of the menu bar's pull-downs (their geometry is pull_down_layouts.h's):
// opening one, running its keys and mouse, and closing it. The command loop opens them with
// runPullDown (or the owner's menu function for Print, File and X Drive, built on
// PullDown) and chains to the neighbour when a menu was left with Left or Right.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/pull_down_layouts.h"
#include "screen/screen_writer.h"

namespace kd {

// How a pull-down was left.
enum class PullDownExit {
    chosen,      // an item was chosen (and its action, if any, closed the menu)
    none,        // Esc, the [Esc] item, the right button: no choice
    chainLeft,   // Left: open the left neighbour next
    chainRight,  // Right: open the right neighbour next
};

// What a pull-down hands back to the command loop.
struct PullDownResult {
    PullDownId menu = PullDownId::view;
    PullDownExit exit = PullDownExit::none;
    int item = -1;  // index of the chosen item, -1 when none was chosen
};

// The pull-down last opened on the menu bar and how it was left; the command loop reads it
// to chain to the neighbour.
struct MenuIndex {
    PullDownId menu = PullDownId::view;
    PullDownExit exit = PullDownExit::none;
};
MenuIndex& menuIndex();

// The attribute of every pull-down's background (markColour, set at every full pass).
uint8_t& menuColour();

// One turn of an open pull-down.
enum class PullDownEventKind {
    chosen,  // item chosen by Enter, its letter or a click
    leave,   // left without a choice
    chainLeft,
    chainRight,
    barMoved,  // Up or Down moved the bar (the owner may redraw fields that follow it)
    key,       // a key that means nothing to the items; the owner may act on it
    handled,   // the owner's click handler took a click
};

struct PullDownEvent {
    PullDownEventKind kind = PullDownEventKind::leave;
    int item = -1;    // chosen: the item
    KeyCode key = 0;  // key: the key word
};

// An open pull-down. Opening sets menuIndex, saves and clears the window in menuColour,
// boxes the pointer, draws the frame in normalColour, the joint and the items, puts the
// bar on the first item, waits for the mouse buttons' release and forgets earlier presses.
// Closing (a Popup bracket) puts back the cells under it, the writer's state and the cursor
// it found, and gives the pointer the main screen's box (the View pull-down puts the pointer
// back where it was).
class PullDown {
public:
    explicit PullDown(const PullDownLayout& layout);
    ~PullDown();
    PullDown(const PullDown&) = delete;
    PullDown& operator=(const PullDown&) = delete;

    // Waits for the next thing that matters: mouse first, then the keyboard.
    PullDownEvent nextEvent();
    // Moves the highlight bar to an item, repainting the old row in menuColour.
    void moveBar(int item);
    int barItem() const { return bar_; }
    // Gives a left click inside the box (off its edges) to the owner first; returning true
    // means the owner took it, and nextEvent reports it as handled. The pointer's cell is
    // passed. In the own mouse mode the handler is called on every turn the left button is
    // held, without waiting for its release.
    void setClickHandler(std::function<bool(int row, int column)> handler);
    // Holds the pointer in the menu's box again and forgets the presses made meanwhile, for
    // going on after a screen opened from the menu has closed.
    void resume();
    // Paints the bar columns of a row (the columns inside the frame) in an attribute.
    void paintRow(int row, uint8_t attribute);
    // Restores what was under the menu (also done by the destructor when still open).
    void close(PullDownExit exit);
    const PullDownLayout& layout() const { return layout_; }

private:
    void draw();
    void boxPointer();
    bool mouseEvent(PullDownEvent& event);
    bool keyEvent(KeyCode key, PullDownEvent& event);
    bool clickEvent(CellPosition cell, PullDownEvent& event);
    bool pickItemUnderPointer(int row, PullDownEvent& event);
    PullDownEvent enterOn(int item) const;

    PullDownLayout layout_;
    int bar_ = 0;
    // The bracket of the open menu: what opening it changes and closing it gives back.
    std::optional<Popup> popup_;
    // Where the pointer was, for the View pull-down that puts it back.
    int savedPointerX_ = 0;
    int savedPointerY_ = 0;
    std::function<bool(int, int)> clickHandler_;
};

// What an item's action asks of its menu.
enum class ItemOutcome { close, stayOpen };
// Runs the chosen item while the menu is still open (a screen drawn over it), when the
// item's work belongs there: the Help screens, the settings screen.
using ItemAction = std::function<ItemOutcome(int item)>;

// Opens a pull-down, runs it until it is left and closes it. Without an action, or when the
// action says close, the chosen item is returned.
PullDownResult runPullDown(PullDownId id, const ItemAction& action = {});

// Puts the menu index and menuColour back to their start-up values.
void resetPullDowns();

}  // namespace kd
