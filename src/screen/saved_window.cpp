#include "screen/saved_window.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "screen/mouse.h"

namespace kd {
namespace {

constexpr uint8_t BLANK = ' ';
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;

struct WindowPool {
    uint8_t bytes[WINDOW_POOL_BYTES] = {};
};

WindowPool& pool() {
    static WindowPool instance;
    return instance;
}

uint16_t nextOf(int position) {
    const uint8_t* b = pool().bytes + position;
    return static_cast<uint16_t>(b[4] | b[5] << 8);
}

// The pool position of the free slot, and of the last record before it (-1 when the stack
// is empty).
struct StackEnds {
    int last = -1;
    int free = 0;
};

StackEnds stackEnds() {
    StackEnds ends;
    while (nextOf(ends.free) != 0) {
        ends.last = ends.free;
        ends.free = nextOf(ends.free);
    }
    return ends;
}

bool onScreen(int row, int column) {
    return row >= 0 && row < SCREEN_ROWS && column >= 0 && column < SCREEN_COLUMNS;
}

uint8_t* videoCell(int row, int column) { return console().video() + (row * SCREEN_COLUMNS + column) * 2; }

}  // namespace

bool saveWindow() {
    ScreenState& s = screenState();
    const WindowRect w = s.window;
    if (w.left > w.right || w.top > w.bottom) return false;
    const int cells = (w.right - w.left + 1) * (w.bottom - w.top + 1);
    const StackEnds ends = stackEnds();
    // The new record and the empty header of the free slot after it must both fit.
    if (ends.free + 2 * SAVED_WINDOW_HEADER_BYTES + 2 * cells >= WINDOW_POOL_BYTES) return false;

    hidePointer();
    uint8_t* record = pool().bytes + ends.free;
    const int next = ends.free + SAVED_WINDOW_HEADER_BYTES + 2 * cells;
    record[0] = w.left;
    record[1] = w.top;
    record[2] = w.right;
    record[3] = w.bottom;
    record[4] = static_cast<uint8_t>(next & 0xFF);
    record[5] = static_cast<uint8_t>(next >> 8);
    uint8_t* out = record + SAVED_WINDOW_HEADER_BYTES;
    for (int row = w.top; row <= w.bottom; ++row) {
        for (int column = w.left; column <= w.right; ++column, out += 2) {
            // A cell beyond the screen has nothing to keep; it is held as a blank.
            if (onScreen(row, column)) {
                std::memcpy(out, videoCell(row, column), 2);
            } else {
                out[0] = BLANK;
                out[1] = PLAIN_ATTRIBUTE;
            }
        }
    }
    clearWindow();
    showPointer();
    return true;
}

bool openWindow(const WindowRect& rect, uint8_t attribute) {
    ScreenState& s = screenState();
    s.attribute = attribute;
    s.window = rect;
    return saveWindow();
}

bool restoreWindow() {
    const StackEnds ends = stackEnds();
    if (ends.last < 0) return false;

    hidePointer();
    uint8_t* record = pool().bytes + ends.last;
    WindowRect& w = screenState().window;
    w.left = record[0];
    w.top = record[1];
    w.right = record[2];
    w.bottom = record[3];
    // The restore waits for the retrace on every cell on a PC; a terminal shows no snow.
    const uint8_t* in = record + SAVED_WINDOW_HEADER_BYTES;
    for (int row = w.top; row <= w.bottom; ++row) {
        for (int column = w.left; column <= w.right; ++column, in += 2) {
            if (onScreen(row, column)) std::memcpy(videoCell(row, column), in, 2);
        }
    }
    std::fill(pool().bytes + ends.last, pool().bytes + ends.free, uint8_t{0});
    showPointer();
    return true;
}

int savedWindowCount() {
    int count = 0;
    for (int position = 0; nextOf(position) != 0; position = nextOf(position)) ++count;
    return count;
}

int windowPoolUsed() { return stackEnds().free; }

const uint8_t* windowPool() { return pool().bytes; }

void resetWindowStack() { pool() = WindowPool{}; }

}  // namespace kd
