// The controlling terminal: raw mode, the bytes in and out, its size, and the promise that
// every way out of the program (normal end, exit, a fatal or crash signal) puts it back as
// it was found.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kd {

// The terminal went away (hung up, closed): the program cannot go on.
struct TerminalLost : std::runtime_error {
    TerminalLost() : std::runtime_error("the terminal was lost") {}
};

struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

class Tty {
public:
    Tty() = default;
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;
    ~Tty();

    // Opens the controlling terminal (or the terminal device at path). False when the
    // process has none.
    bool open(const char* path = "/dev/tty");
    // Raw mode, then the enter sequence. From here on every way out writes the leave
    // sequence and restores the saved mode, also from a signal handler.
    void enter(std::string_view enterSequence, std::string_view leaveSequence);
    // Writes the leave sequence and restores the mode (once; later calls do nothing).
    void leave();
    bool entered() const;

    // Writes all the bytes. Throws TerminalLost when the terminal is gone.
    void write(std::string_view bytes);
    // Appends what input is ready, without waiting. Throws TerminalLost.
    void readReady(std::string& into);
    // Waits until input is ready, a signal arrives or timeoutMs passes (negative: no limit),
    // or, given a descriptor, until it can be written to.
    void wait(int timeoutMs, int writable = -1);
    TerminalSize size() const;

    // A window size change (SIGWINCH) since the last call.
    bool takeResized();
    // The program was stopped and continued since the last call: raw mode and the enter
    // sequence are back in force, the screen must be drawn again.
    bool takeResumed();

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

}  // namespace kd
