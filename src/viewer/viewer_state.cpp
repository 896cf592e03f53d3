/*
 * Keeps the viewer's state in one object, built on first use and replaced whole for each viewing.
 */
#include "viewer/viewer_state.h"

#include <utility>

namespace kd {

ViewerState& viewerState() {
    static ViewerState state;
    return state;
}

void startViewing() {
    ViewerState& v = viewerState();
    ViewerState fresh;
    // A field not carried over here returns to its default.
    fresh.showLineEnds = v.showLineEnds;
    fresh.showPrinterBoxChars = v.showPrinterBoxChars;
    fresh.lastSearch = std::move(v.lastSearch);
    fresh.lastDirection = v.lastDirection;
    v = std::move(fresh);
}

void resetViewerState() { viewerState() = ViewerState{}; }

}  // namespace kd
