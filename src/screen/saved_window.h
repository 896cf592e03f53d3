// The saved-window stack: every pop-up saves the cells it covers on opening and puts them
// back on closing, strictly nested, in one pool of 8,800 bytes.
#pragma once

#include <cstdint>

#include "screen/screen_writer.h"

namespace kd {

constexpr int WINDOW_POOL_BYTES = 8800;
// A record's header: left, top, right, bottom, then the 16-bit position of the next record.
constexpr int SAVED_WINDOW_HEADER_BYTES = 6;

// One record of the stack as it lies in the pool; its cells follow the header.
struct SavedWindow {
    uint8_t left = 0;
    uint8_t top = 0;
    uint8_t right = 0;
    uint8_t bottom = 0;
    uint16_t next = 0;  // pool position where the next record starts; 0 in the free slot
};

// Saves the cells of the current window on the stack and clears the window in the current
// attribute. Returns false, saving and clearing nothing, when the pool lacks room.
bool saveWindow();
// Sets the attribute and the window, then saveWindow.
bool openWindow(const WindowRect& rect, uint8_t attribute);
// Pops the last record: the window becomes its rectangle and its cells are written back.
// Returns false, changing nothing, when the stack is empty.
bool restoreWindow();

// Number of windows on the stack, and the pool position of the free slot.
int savedWindowCount();
int windowPoolUsed();
// The pool's bytes, for checks that a save and restore leave it as it was.
const uint8_t* windowPool();

// Empties the stack and zeroes the pool.
void resetWindowStack();

}  // namespace kd
