// The CUPS client programs (lp, lpstat, lpoptions), for builds without libcups: started
// without a shell, and asked with a bound on how long the scheduler behind them may take.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kd::dos {

// How long a client program may wait for the scheduler, as long as a call to the scheduler
// may wait in a build with libcups.
constexpr auto CLIENT_WAIT = std::chrono::seconds(5);

// Starts the program of words[0] on PATH with the words as its arguments, its standard
// input, output and error on the descriptors (-1: /dev/null); -1 when it cannot start
// (errno says why). cLocale runs it in the C locale, for output that is parsed.
pid_t startClient(std::vector<std::string> words, int input, int output, int errors, bool cLocale = false);

// What a client program said, run in the C locale: whether it ended well within
// CLIENT_WAIT, and its output and errors, or why it gave no answer (one that does not end
// in time is ended and the scheduler left alone for as long again: the next questions get
// no answer at once).
struct ClientAnswer {
    bool ok = false;
    std::string text;
};
ClientAnswer askClient(std::vector<std::string> words);

// The first line of what a client program said, without the blanks at its end: its message.
std::string firstLineOf(const std::string& text);

// The cause of a print to a scheduler that gave a client program no answer.
std::string silentSchedulerCause();

// True while the scheduler now named (CUPS_SERVER) is left alone, after a client program
// waited it out; noteSilentScheduler starts that time.
bool schedulerLeftAlone();
void noteSilentScheduler();

}  // namespace kd::dos
