#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/temporary_files.h"

namespace kd {
namespace {

// Signals that end the program by default, besides the real-time ones (see
// forEachFatalSignal). One the program was started ignoring (as nohup does with SIGHUP, or
// the program itself with SIGPIPE) stays ignored.
constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT,   SIGINT,  SIGALRM, SIGUSR1, SIGUSR2,   SIGPIPE,
                                 SIGIO,   SIGPWR, SIGSTKFLT, SIGTRAP, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// Faults that come back when the handler returns, now to the previous handler.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
constexpr int ABORT_SIGNAL = SIGABRT;
constexpr size_t SEQUENCE_ROOM = 512;

// What a signal handler needs to put the terminal back: plain data, set before any
// handler is installed, read only with async-signal-safe calls.
struct Restorer {
    volatile sig_atomic_t active = 0;
    int fd = -1;
    termios saved{};
    termios raw{};
    char leave[SEQUENCE_ROOM] = {};
    size_t leaveLength = 0;
    char enter[SEQUENCE_ROOM] = {};
    size_t enterLength = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    struct sigaction previous[NSIG] = {};
    bool atexitInstalled = false;
};

Restorer restorer;

void writeAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// Async-signal-safe: the leave sequence and the saved mode, once.
void restoreNow() {
    if (!restorer.active) return;
    restorer.active = 0;
    const int savedErrno = errno;
    writeAll(restorer.fd, restorer.leave, restorer.leaveLength);
    tcsetattr(restorer.fd, TCSAFLUSH, &restorer.saved);
    errno = savedErrno;
}

// Async-signal-safe: raw mode and the enter sequence again.
void reenterNow() {
    const int savedErrno = errno;
    tcsetattr(restorer.fd, TCSAFLUSH, &restorer.raw);
    writeAll(restorer.fd, restorer.enter, restorer.enterLength);
    restorer.active = 1;
    errno = savedErrno;
}

void wake() {
    const int savedErrno = errno;
    const char byte = 1;
    if (restorer.wakeWrite >= 0) (void)!::write(restorer.wakeWrite, &byte, 1);
    errno = savedErrno;
}

void onFatalSignal(int sig) {
    restoreNow();
    removeTemporariesNow();
    sigaction(sig, &restorer.previous[sig], nullptr);
    raise(sig);
}

void onCrashSignal(int sig, siginfo_t* info, void*) {
    restoreNow();
    removeTemporariesNow();
    sigaction(sig, &restorer.previous[sig], nullptr);
    // A real fault comes back under the previous handler when this one returns; a signal
    // sent by kill or raise (and abort's) has to be sent again.
    if (sig == ABORT_SIGNAL || info == nullptr || info->si_code <= 0) raise(sig);
}

void onResize(int) {
    restorer.resized = 1;
    wake();
}

// Ctrl-Z from elsewhere (raw mode turns the key itself into a byte): stop with the
// terminal put back, and take it again on the way on.
void onStop(int) {
    const bool wasActive = restorer.active;
    restoreNow();
    signal(SIGTSTP, SIG_DFL);
    // The signal is blocked inside its own handler: let the stop through now.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    struct sigaction again {};
    again.sa_handler = onStop;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    if (wasActive) reenterNow();
    restorer.resumed = 1;
    wake();
}

void onContinue(int) {
    if (restorer.active) reenterNow();
    restorer.resumed = 1;
    wake();
}

void install(int sig, void (*handler)(int), int flags) {
    sigaction(sig, nullptr, &restorer.previous[sig]);
    if (!(restorer.previous[sig].sa_flags & SA_SIGINFO) && restorer.previous[sig].sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &restorer.previous[sig]);
}

void installCrashHandler(int sig, int flags) {
    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = flags | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &restorer.previous[sig]);
}

// Calls visit with every signal that ends the program by default and is no fault of its
// own: the list above and the real-time signals (known only when the program runs).
template <typename Visit>
void forEachFatalSignal(Visit visit) {
    for (int sig : FATAL_SIGNALS) visit(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) visit(sig);
}

void installHandlers() {
    forEachFatalSignal([](int sig) { install(sig, onFatalSignal, 0); });
    for (int sig : CRASH_SIGNALS) installCrashHandler(sig, SA_NODEFER);
    installCrashHandler(ABORT_SIGNAL, 0);
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGTSTP, onStop, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
}

void removeHandlers() {
    forEachFatalSignal([](int sig) { sigaction(sig, &restorer.previous[sig], nullptr); });
    for (int sig : CRASH_SIGNALS) sigaction(sig, &restorer.previous[sig], nullptr);
    for (int sig : {ABORT_SIGNAL, SIGWINCH, SIGTSTP, SIGCONT})
        sigaction(sig, &restorer.previous[sig], nullptr);
}

size_t copySequence(char* into, std::string_view sequence) {
    const size_t length = sequence.size() < SEQUENCE_ROOM ? sequence.size() : SEQUENCE_ROOM;
    std::memcpy(into, sequence.data(), length);
    return length;
}

termios rawModeOf(const termios& mode) {
    termios raw = mode;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace

Tty::~Tty() {
    leave();
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
}

bool Tty::open(const char* path) {
    // Two opens: the reads never wait, the writes always finish.
    readFd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    writeFd_ = ::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (readFd_ < 0 || writeFd_ < 0 || !isatty(writeFd_)) return false;
    if (restorer.wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
        restorer.wakeRead = fds[0];
        restorer.wakeWrite = fds[1];
    }
    return true;
}

void Tty::enter(std::string_view enterSequence, std::string_view leaveSequence) {
    if (restorer.active) return;
    if (tcgetattr(writeFd_, &restorer.saved) != 0) throw TerminalLost();
    restorer.raw = rawModeOf(restorer.saved);
    restorer.fd = writeFd_;
    restorer.enterLength = copySequence(restorer.enter, enterSequence);
    restorer.leaveLength = copySequence(restorer.leave, leaveSequence);
    restorer.resized = 0;
    restorer.resumed = 0;
    if (!restorer.atexitInstalled) {
        std::atexit(restoreNow);
        restorer.atexitInstalled = true;
    }
    installHandlers();
    reenterNow();
}

void Tty::leave() {
    if (!restorer.active || restorer.fd != writeFd_) return;
    restoreNow();
    removeHandlers();
}

bool Tty::entered() const { return restorer.active && restorer.fd == writeFd_; }

void Tty::write(std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(writeFd_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw TerminalLost();
        at += n;
        left -= static_cast<size_t>(n);
    }
}

void Tty::readReady(std::string& into) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(readFd_, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<size_t>(n));
            if (static_cast<size_t>(n) < sizeof chunk) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        throw TerminalLost();  // end of file or an error: hung up
    }
}

void Tty::wait(int timeoutMs, int writable) {
    pollfd fds[3] = {{readFd_, POLLIN, 0}, {restorer.wakeRead, POLLIN, 0}, {writable, POLLOUT, 0}};
    const int n = ::poll(fds, writable < 0 ? 2 : 3, timeoutMs < 0 ? -1 : timeoutMs);
    if (n > 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(restorer.wakeRead, drain, sizeof drain) > 0) {}
    }
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN))
        throw TerminalLost();
}

TerminalSize Tty::size() const {
    winsize ws{};
    if (ioctl(writeFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {25, 80};
    return {ws.ws_row, ws.ws_col};
}

bool Tty::takeResized() {
    if (!restorer.resized) return false;
    restorer.resized = 0;
    return true;
}

bool Tty::takeResumed() {
    if (!restorer.resumed) return false;
    restorer.resumed = 0;
    return true;
}

}  // namespace kd
