// Ctrl-C and kill for a run without a screen: SIGINT and SIGTERM only raise a flag that
// the run looks at between bytes, so that it ends as the user's abort ends it. And the
// broken pipe, which never ends the program.
#pragma once

namespace kd {

// Catches SIGINT and SIGTERM from now on (interrupted writes go on where they were): the
// first signal is said on standard error at once, a second ends the program. SIGHUP and
// SIGQUIT still end it at once, with its temporary files removed.
void catchInterrupts();

// True once either signal has come.
bool interruptRequested();

// Forgets a signal that came (the handlers stay).
void resetInterrupts();

// The critical-error handler: device errors come back to the program as failed calls. A
// write into a pipe or socket whose reader has gone fails (EPIPE) instead of ending the
// program by SIGPIPE.
void installCriticalErrorHandler();

}  // namespace kd
