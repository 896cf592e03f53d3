/*
 * Keeps the single signal record, built on first use.
 */
#include "core/loop_signals.h"

namespace kd {

LoopSignals& loopSignals() {
    static LoopSignals signals;
    return signals;
}

void resetLoopSignals() { loopSignals() = LoopSignals{}; }

}  // namespace kd
