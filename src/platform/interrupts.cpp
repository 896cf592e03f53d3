#include "platform/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include "platform/temporary_files.h"

namespace kd {
namespace {

volatile sig_atomic_t interrupted = 0;

// Said at once, so that a user whose printer holds the run knows the signal came.
constexpr char INTERRUPTED_LINE[] = "kordane: interrupted: the run ends; interrupt again to end it at once\n";

// The first signal asks the run to end (a write waiting for a busy device gives up at
// once; the page's eject after it still waits up to the device's time-out); a second ends
// the program as the signal does by default.
void onInterrupt(int signalNumber) {
    if (interrupted) {
        removeTemporariesNow();
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    interrupted = 1;
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, INTERRUPTED_LINE, sizeof INTERRUPTED_LINE - 1);
}

// A closed terminal or Ctrl-\ ends the run at once, as by default, its temporary files
// removed first.
void onEndSignal(int signalNumber) {
    removeTemporariesNow();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

}  // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    for (int signalNumber : {SIGHUP, SIGQUIT}) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        // One the run was started ignoring (nohup) stays ignored.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        struct sigaction end {};
        end.sa_handler = onEndSignal;
        sigemptyset(&end.sa_mask);
        sigaction(signalNumber, &end, nullptr);
    }
}

bool interruptRequested() { return interrupted != 0; }

void resetInterrupts() { interrupted = 0; }

void installCriticalErrorHandler() { signal(SIGPIPE, SIG_IGN); }

}  // namespace kd
