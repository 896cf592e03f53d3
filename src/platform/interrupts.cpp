#include "platform/interrupts.h"

#include <signal.h>
#include <unistd.h>

namespace kd {
namespace {

volatile sig_atomic_t interrupted = 0;

// Said at once, so that a user whose printer holds the run knows the signal came.
constexpr char INTERRUPTED_LINE[] = "kordane: interrupted: the run ends; interrupt again to end it at once\n";

// The first signal asks the run to end; a second, for a run held in a write that never
// returns, ends the program as the signal does by default.
void onInterrupt(int signalNumber) {
    if (interrupted) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    interrupted = 1;
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, INTERRUPTED_LINE, sizeof INTERRUPTED_LINE - 1);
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
