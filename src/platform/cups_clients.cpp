/*
 * Runs a client program as a child process and gathers what it prints through one pipe until the
 * pipe closes or the deadline passes. askClient asks first whether the scheduler is being left
 * alone, then spawns through startClient, reads and reaps the child. A child that overruns is
 * killed and the scheduler noted as silent under its CUPS_SERVER name. startClient itself never
 * waits, so a direct caller must reap the pid.
 */
#include "platform/cups_clients.h"

#include "platform/scheduler_silence.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace kd::dos {
namespace {

using Clock = std::chrono::steady_clock;

std::string schedulerNamed() {
    const char* server = getenv("CUPS_SERVER");
    return server ? server : "";
}

// The environment with LC_ALL=C in place of any LC_ALL.
std::vector<char*> cLocaleEnvironment() {
    // Static because the returned vector keeps a pointer to it.
    static char C_LOCALE[] = "LC_ALL=C";
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "LC_ALL=", 7) != 0) variables.push_back(*variable);
    variables.push_back(C_LOCALE);
    variables.push_back(nullptr);
    return variables;
}

}  // namespace

pid_t startClient(std::vector<std::string> words, int input, int output, int errors, bool cLocale) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int ends[] = {input, output, errors};
    for (int fd = 0; fd < 3; ++fd) {
        if (ends[fd] >= 0)
            posix_spawn_file_actions_adddup2(&actions, ends[fd], fd);
        else
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    std::vector<char*> environment = cLocale ? cLocaleEnvironment() : std::vector<char*>();
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), cLocale ? environment.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawnp returns its error code, so it is put into errno for the caller.
        errno = spawned;
        return -1;
    }
    return pid;
}

ClientAnswer askClient(std::vector<std::string> words) {
    if (schedulerLeftAlone()) return {false, silentSchedulerCause()};
    const std::string program = words[0];
    int said[2];
    if (pipe2(said, O_CLOEXEC) != 0) return {false, program + " cannot be started: " + strerror(errno)};
    const pid_t pid = startClient(std::move(words), -1, said[1], said[1], true);
    // Saved at once, since close may change errno.
    const int why = errno;
    // While this process holds the write end, read never reports the end of output and each
    // question would run to its deadline.
    close(said[1]);
    if (pid < 0) {
        close(said[0]);
        return {false, program + " cannot be started: " + strerror(why)};
    }
    const auto deadline = Clock::now() + CLIENT_WAIT;
    std::string text;
    bool ended = false;
    while (!ended && Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd output{said[0], POLLIN, 0};
        // The added 1 rounds up: 0.4 ms left truncates to 0, and poll then waits 1 ms instead of
        // spinning.
        if (poll(&output, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(said[0], buffer, sizeof buffer);
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
        // An interrupted read is retried; another read error ends the loop like end of output,
        // leaving the verdict to the exit status.
        ended = got == 0 || (got < 0 && errno != EINTR);
    }
    close(said[0]);
    // A program that closed its output is ending.
    if (!ended) {
        kill(pid, SIGKILL);
        noteSilentScheduler();
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!ended) return {false, silentSchedulerCause()};
    // A failing exit status still hands over the text, which holds the program's error message.
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, std::move(text)};
}

std::string firstLineOf(const std::string& text) {
    // Without a newline, find gives npos and the whole text is taken.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string silentSchedulerCause() {
    return "the print scheduler did not answer within " + std::to_string(CLIENT_WAIT.count()) + " seconds";
}

bool schedulerLeftAlone() { return schedulerLeftAlone(schedulerNamed()); }

void noteSilentScheduler() { leaveSchedulerAlone(schedulerNamed(), CLIENT_WAIT); }

}  // namespace kd::dos
