#include "viewer/long_walk.h"

#include <optional>

#include "core/settings.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect READING_BOX{7, 30, 9, 50};

struct WalkState {
    int depth = 0;
    uint64_t bytes = 0;
    bool stopped = false;
    std::optional<Popup> box;
};

WalkState& walkState() {
    static WalkState state;
    return state;
}

// The box, with the R and the f highlighted, sent to the terminal now: a wait shows the
// screen whatever the rate of the key polls.
void showReadingBox(WalkState& w) {
    w.box.emplace(READING_BOX, settings.normalColour);
    drawTextAt(8, 32,
               "\x01Reading \x01"
               "file ... ");
    console().idle(0);
}

}  // namespace

LongWalk::LongWalk() {
    WalkState& w = walkState();
    if (w.depth++ > 0) return;
    w.bytes = 0;
    w.stopped = false;
}

LongWalk::~LongWalk() {
    WalkState& w = walkState();
    if (--w.depth > 0) return;
    w.box.reset();
    w.stopped = false;
}

bool walkOn(size_t bytes) {
    WalkState& w = walkState();
    if (w.depth == 0) return true;
    if (w.stopped) return false;
    w.bytes += bytes;
    if (!w.box) {
        if (w.bytes < LONG_WALK_BYTES) return true;
        showReadingBox(w);
    }
    while (keyWaiting())
        if (keyChar(readKey()) == CHAR_ESC) w.stopped = true;
    return !w.stopped;
}

bool walkStopped() { return walkState().stopped; }

bool readingBoxShown() { return walkState().box.has_value(); }

}  // namespace kd
