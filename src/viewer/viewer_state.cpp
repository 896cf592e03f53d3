/*
 * Keeps the viewer's one state object, built on first use; both resets assign a fresh ViewerState,
 * but startViewing saves the display switches first.
 */
#include "viewer/viewer_state.h"

namespace kd {

ViewerState& viewerState() {
    static ViewerState state;
    return state;
}

void startViewing() {
    ViewerState& v = viewerState();
    const bool lineEnds = v.showLineEnds;
    const bool boxChars = v.showPrinterBoxChars;
    v = ViewerState{};
    v.showLineEnds = lineEnds;
    v.showPrinterBoxChars = boxChars;
}

void resetViewerState() { viewerState() = ViewerState{}; }

}  // namespace kd
