// A pseudo-terminal for driving the terminal console from a test: the console opens the
// terminal side, the test writes keys into and reads the screen's bytes from the other.
#pragma once

#include <string>
#include <string_view>

namespace kd {

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0; }
    // The device path the console opens.
    const std::string& path() const { return path_; }
    void setSize(int rows, int columns);
    // Bytes as the user's terminal would send them.
    void type(std::string_view bytes);
    // Everything the console has written so far, without waiting.
    std::string drain();
    // Reads until the output so far contains text, or the deadline passes.
    bool readUntil(std::string_view text, std::string& output, int timeoutMs = 5000);
    // Whether the terminal side is in raw mode (no echo, no line editing) now.
    bool rawMode() const;
    // Hangs up: the console's next read finds the terminal gone.
    void hangUp();

private:
    int master_ = -1;
    int slave_ = -1;  // held open so the terminal side keeps its settings between opens
    std::string path_;
};

}  // namespace kd
