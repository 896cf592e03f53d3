// A move that reads far through the file: once it has read LONG_WALK_BYTES it shows the
// "Reading file ... " box on the terminal at once, and from then on reads Esc as it goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

// Past this a walk stops being a step through a few lines: 1 MB is far more than any
// screen of text holds, and reads in well under the blink of an eye.
constexpr uint64_t LONG_WALK_BYTES = uint64_t{1} << 20;

// One move's walk, open while the move runs. Walks opened inside it (the line steps of a
// page move) are part of it; closing the outermost takes the box away, giving back the
// cells it covered, which the draw after the move writes anew.
class LongWalk {
public:
    LongWalk();
    ~LongWalk();
    LongWalk(const LongWalk&) = delete;
    LongWalk& operator=(const LongWalk&) = delete;
};

// Counts bytes the open walk has read; false once Esc has stopped it, and the walk is to
// stand where it is. Other keys pressed meanwhile are thrown away. Outside a walk: true.
bool walkOn(size_t bytes);
// Esc has stopped the open walk.
bool walkStopped();
// The box stands on the screen.
bool readingBoxShown();

}  // namespace kd
