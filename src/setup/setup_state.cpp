/*
 * Holds the one shared state, built on first use; a reset assigns over it, so references already
 * taken stay valid.
 */
#include "setup/setup_state.h"

namespace kd {

SetupState& setupState() {
    static SetupState state;
    return state;
}

void resetSetup() { setupState() = SetupState{}; }

}  // namespace kd
