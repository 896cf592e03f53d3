#include "platform/interrupts.h"

#include <signal.h>

namespace kd {
namespace {

volatile sig_atomic_t interrupted = 0;

// The first signal asks the run to end; a second, for a run held in a write that never
// returns, ends the program as the signal does by default.
void onInterrupt(int signalNumber) {
    if (interrupted) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
    }
    interrupted = 1;
}

}  // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() { return interrupted != 0; }

void resetInterrupts() { interrupted = 0; }

}  // namespace kd
