// The program binary run as a child process, as a script runs it: its own arguments,
// working directory and extra environment, standard input from /dev/null, standard output
// and standard error caught apart; it can be signalled while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace kd::test {

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when it did not run or was killed by a signal
    int signal = 0;   // the signal that killed it
    std::string out;
    std::string err;
};

class ProgramRun {
public:
    // Starts argv[0] (a path) with extraEnv before the inherited environment, in directory
    // (the current one when empty).
    ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& directory = {});
    ~ProgramRun();  // kills a child still running
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int signalNumber) const;
    // Reads both outputs while the child runs until its standard error holds text, or
    // until the deadline; whether it came. What was read goes into wait()'s result too.
    bool waitForError(std::string_view text, int timeoutMs = 30000);
    // Reads both outputs to their end and waits for the child to end.
    ProgramResult wait();

private:
    // Reads what either output has within timeoutMs (-1: until one has something); false
    // once both have ended.
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outSoFar_;
    std::string errSoFar_;
};

// How many inotify instances (the host's change notices) a running process holds open.
int inotifyInstances(pid_t pid);

// The path of a program found on PATH, or "" when it is not installed.
std::string programOnPath(const std::string& program);

// Runs the program binary (KORDANE_BINARY) with the arguments and waits for it.
ProgramResult runKordane(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
                         const std::string& directory = {});

}  // namespace kd::test
