/*
 * Opens a pseudo-terminal pair and plays the user's side of it: bytes typed go into the master,
 * and what a program writes to the terminal side is read back from it, either without waiting or
 * up to a deadline. The terminal side is also held open here, so its mode can be queried after the
 * program has closed its own descriptor. A failed setup leaves the master at -1, which is what
 * ok() reports.
 */
#include "terminal/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace kd {

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname(master_) == nullptr) {
        close(master_);
        master_ = -1;
        return;
    }
    path_ = ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    setSize(25, 80);
}

PseudoTerminal::~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

void PseudoTerminal::setSize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
}

void PseudoTerminal::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        // A write may be interrupted or take only part of the bytes; the loop goes on with the
        // rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string PseudoTerminal::drain() {
    std::string out;
    char chunk[8192];
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        // A timeout of 0 makes poll return at once, so the loop ends as soon as nothing is
        // pending.
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) break;
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    return out;
}

// Appends to output, which may end up holding bytes after text as well. Text already in output
// returns true without a read.
bool PseudoTerminal::readUntil(std::string_view text, std::string& output, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[8192];
    while (output.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return false;
        pollfd fd{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the time left is worked out
        // anew.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) return false;
        output.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

bool PseudoTerminal::rawMode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    // One of these flags still set is enough to make this false.
    return !(mode.c_lflag & (ICANON | ECHO | ISIG));
}

void PseudoTerminal::hangUp() {
    if (slave_ >= 0) close(slave_);
    // Set to -1 so that the destructor does not close the descriptors a second time.
    slave_ = -1;
    close(master_);
    master_ = -1;
}

}  // namespace kd
