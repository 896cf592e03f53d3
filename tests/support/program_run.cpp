/*
 * Starts a child process with its two outputs on separate pipes, gathers what it writes and reaps
 * it. Reading goes through readSome(), which appends to one string per output, so text read while
 * waitForError() looks for a message still reaches the result of wait(). A descriptor or pid of -1
 * means that part is gone, and the other methods test for it. The free functions run the program
 * binary to its end, count inotify descriptors through /proc and search PATH.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace kd::test {

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                       const std::string& directory) {
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    // The extra variables come first because a lookup by name takes the first match: with A=1 here
    // and A=2 inherited, getenv in the child gives 1.
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp, args;
    // Pointers are taken only once the vector is full, since its growth would move the strings and
    // leave them dangling.
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings(argv);
    for (std::string& s : argStrings) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The child starts with the default actions of the signals a test sends, and of the
    // broken pipe, and with no signal blocked, as a shell starts its commands, whatever the
    // test runner set (a runner started in the background ignores SIGINT and SIGQUIT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, signalNumber);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the pipes would never report their end and wait()
    // would hang.
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
}

// The kill comes before wait(), which otherwise blocks for as long as the child runs. When the
// spawn failed, the read ends are still open and are closed here.
ProgramRun::~ProgramRun() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait();
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void ProgramRun::signal(int signalNumber) const {
    // Without this test, kill() with -1 would signal every process the user may signal.
    if (pid_ > 0) kill(pid_, signalNumber);
}

bool ProgramRun::readSome(int timeoutMs) {
    // poll() skips a negative descriptor, so an output that has ended needs no special case.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* texts[2] = {&outSoFar_, &errSoFar_};
    if (out_ < 0 && err_ < 0) return false;
    if (poll(fds, 2, timeoutMs) < 0) return errno == EINTR;
    for (int i = 0; i < 2; ++i) {
        // A hang-up must lead to a read too: the read of 0 bytes is what closes the descriptor.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
            texts[i]->append(buffer, size_t(got));
        } else if (got == 0 || errno != EINTR) {
            close(fds[i].fd);
            (i == 0 ? out_ : err_) = -1;
        }
    }
    // True after a timeout as well; the call after the one that closed the last pipe returns
    // false.
    return true;
}

bool ProgramRun::waitForError(std::string_view text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (errSoFar_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A time that has run out must not reach poll(), where a negative limit means no limit.
        if (left.count() <= 0 || !readSome(int(left.count())))
            return errSoFar_.find(text) != std::string::npos;
    }
    return true;
}

ProgramResult ProgramRun::wait() {
    // The pipes are emptied before waitpid(), since a child blocked on a full pipe would never
    // exit.
    while (readSome(-1)) {}
    ProgramResult result;
    result.out = std::move(outSoFar_);
    result.err = std::move(errSoFar_);
    if (pid_ <= 0) return result;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    // The system may reuse a reaped pid, so signal() and the destructor must no longer use it.
    pid_ = -1;
    // An exit with 3 gives status 3 and signal 0; a death by SIGTERM gives -1 and 15.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ProgramResult runKordane(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
                         const std::string& directory) {
    std::vector<std::string> argv{KORDANE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramRun run(argv, extraEnv, directory);
    return run.wait();
}

int inotifyInstances(pid_t pid) {
    int count = 0;
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    // A directory that cannot be opened gives an empty loop and so a count of 0.
    for (const auto& fd : std::filesystem::directory_iterator(fds, error))
        if (std::filesystem::read_symlink(fd.path(), error) == "anon_inode:inotify") ++count;
    return count;
}

std::string programOnPath(const std::string& program) {
    std::istringstream path(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    for (std::string directory; std::getline(path, directory, ':');)
        if (access((directory + "/" + program).c_str(), X_OK) == 0) return directory + "/" + program;
    return {};
}

}  // namespace kd::test
