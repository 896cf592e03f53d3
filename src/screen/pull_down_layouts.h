// The eight pull-down menus of the menu bar as a table: each one's window, joint, items,
// pointer box and mouse mode.
#pragma once

#include <array>
#include <cstdint>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"

namespace kd {

// In the order of the menu bar, which is also the ring Left and Right travel.
enum class PullDownId : uint8_t { view, print, file, xDrive, dir, set, help, quit };
constexpr int PULL_DOWN_COUNT = 8;

PullDownId leftNeighbour(PullDownId id);
PullDownId rightNeighbour(PullDownId id);

// The key of an [Esc] item: it leaves as Esc does.
constexpr uint8_t KEY_ESC_ITEM = CHAR_ESC;

// How a left click inside the pointer box (off its left and right edges) is taken.
enum class PullDownMouseMode {
    firstItemOrLeave,  // the first item's row chooses it, any other row leaves (View, Quit)
    rows,              // an item's row chooses it; a row between items is ignored
    rowsBetweenIsBar,  // as rows, but a row between items chooses the bar's item (Dir)
    own,               // the owner reads the mouse itself (X Drive)
};

struct PullDownItem {
    uint8_t row = 0;
    const char* text = "";  // a display string: the key letter is bracketed, not marked
    uint8_t key = 0;        // the upper-case letter that chooses it; 0 for none, 0x1B for Esc
};

constexpr int PULL_DOWN_MAX_ITEMS = 9;

struct PullDownLayout {
    PullDownId id = PullDownId::view;
    WindowRect window;
    // The joint on row 4 that opens the frame into the menu bar cell above: a glyph at
    // jointLeft, spaces between, a glyph at jointRight.
    uint8_t jointLeft = 0;
    uint8_t jointLeftChar = 0;
    uint8_t jointRight = 0;
    uint8_t jointRightChar = 0;
    uint8_t itemColumn = 0;
    std::array<PullDownItem, PULL_DOWN_MAX_ITEMS> items{};
    int itemCount = 0;
    const char* title = nullptr;  // a line that is not an item (Quit's question)
    uint8_t titleRow = 0;
    int firstBarItem = 0;  // the item the bar starts on
    int escItem = -1;      // the [Esc] item that leaves like Esc, -1 when none
    // Pointer box, inclusive; the pointer starts at pointerRow, pointerColumn.
    uint8_t boxLeft = 0, boxRight = 0, boxTop = 0, boxBottom = 0;
    uint8_t pointerRow = 0, pointerColumn = 0;
    PullDownMouseMode mouseMode = PullDownMouseMode::rows;
    // Rows mode: items are counted from the item with index pickBase on its row; a row
    // above it picks the item before it (Print's row-6 item).
    int pickBase = 0;
};

// The geometry of each pull-down. X Drive's window bottom depends on the drive count; its
// owner sets window.bottom and draws the drive list.
const PullDownLayout& pullDownLayout(PullDownId id);

}  // namespace kd
