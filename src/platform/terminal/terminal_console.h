// The console on a real terminal: video memory drawn by the renderer, keys and mouse
// reports read and decoded from the terminal, the clock from the system, tones as bells.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/tty.h"

namespace kd {

// Thrown from a wait when the user ends the program from the size notice (Esc or Ctrl-C):
// the program ends at once, its settings not saved; the terminal is given back as always.
struct EndedAtSizeNotice {};

// The terminal's own settings, taken from the environment at start-up.
struct TerminalOptions {
    ColourMode colourMode = ColourMode::colours16;
    bool linuxConsole = false;  // TERM=linux: bell pitch and length sequences
    int escDelayMs = 30;        // KORDESCDELAY
    ShiftedFunctionKeys shiftedFunctionKeys = ShiftedFunctionKeys::linuxConsole;  // TERM=rxvt*: its own
    GlyphSet glyphs;  // the locale's character set and TERM's line-drawing set
    // Typed text in an 8-bit locale of one byte a character: what its bytes above 0x7F stand
    // for (nothing in UTF-8 and ASCII locales, whose text is read as UTF-8).
    std::optional<std::array<char32_t, 128>> textBytes;

    static TerminalOptions fromEnvironment();
};

class TerminalConsole : public Console {
public:
    // Takes over the open terminal: raw mode, the alternate screen, the mouse reports.
    TerminalConsole(Tty& tty, TerminalOptions options);
    ~TerminalConsole() override;

    DisplayType displayType() const override;
    TimeOfDay timeOfDay() override;
    CalendarDate date() override;
    void delay(int hundredths) override;
    // Sounds the tone and returns when it has played.
    void tone(int hertz, int hundredths) override;
    void idle(int timeoutMs) override;
    void idleForMouse(int timeoutMs) override;
    void idleUntilWritable(int fd, int timeoutMs) override;

    // Brings the terminal up to date with video memory and the cursor now.
    void show();
    // The mouse reports decoded since the last call, oldest first (the test card shows them).
    std::deque<MouseEvent> takeMouseEvents();

protected:
    void poll() override;

private:
    void waitForInput(int timeoutMs, int writable = -1);
    void readInput();
    void expireEscape();
    void handle(const std::vector<InputEvent>& events);
    void handleSignals();
    void waitUntilLargeEnough();
    void waitFor(int timeoutMs);
    void ring(int hertz, int hundredths);
    void clearScreen();

    Tty& tty_;
    TerminalOptions options_;
    Renderer renderer_;
    InputDecoder decoder_;
    std::string input_;
    std::string output_;
    std::deque<MouseEvent> mouseEvents_;
    unsigned pollCalls_ = 0;
    int64_t lastCheckNs_ = 0;
    int64_t lastShowNs_ = 0;
    int64_t escapeSinceNs_ = 0;
    int64_t lastToneEndNs_ = 0;
    int tonesInRun_ = 0;
    bool sizeNoticeShown_ = false;  // input meanwhile is dropped, but for Esc and Ctrl-C
    bool endAsked_ = false;
};

}  // namespace kd
