/*
 * Holds one browser state for the program, built on first use.
 */
#include "browser/browser_state.h"

namespace kd {

BrowserState& browserState() {
    static BrowserState state;
    return state;
}

GridCell& cursor() { return browserState().cursor; }

}  // namespace kd
