#include "platform/terminal/terminal_console.h"

#include "platform/terminal/key_words.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace kd {
namespace {

// A key poll looks at the terminal at most this often; the calls between cost a counter.
constexpr int64_t REAL_CHECK_NS = 1'000'000;
constexpr unsigned CLOCK_READ_EVERY = 16;
// The screen, drawn from the key polls, at most this often; waits always draw it.
constexpr int64_t SHOW_INTERVAL_NS = 10'000'000;
// Tones closer together than this are one beep, and ring the bell once.
constexpr int64_t TONES_OF_ONE_BEEP_NS = 60'000'000;
constexpr size_t MOUSE_EVENTS_KEPT = 64;
// Keys typed beyond this while the program does not read them are dropped, as the
// BIOS drops keys when its buffer is full.
constexpr size_t KEYS_KEPT = 4096;
// The keys that end the program from the size notice.
constexpr uint16_t KEY_WORD_ESC = 0x011B;
constexpr uint16_t KEY_WORD_CTRL_C = 0x2E03;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Clears the screen and hides the cursor, as the renderer expects after invalidate().
constexpr std::string_view CLEAR_SCREEN = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";

std::string enterSequence(const TerminalOptions& options) {
    std::string s = "\x1b[?1049h\x1b[?25l\x1b[?7l";
    s += options.glyphs.enableLineDrawing();
    // Application keypad, so the keypad's keys arrive as keys and Num Lock can decide.
    s += "\x1b=";
    s += "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
    s += CLEAR_SCREEN;
    return s;
}

std::string leaveSequence(const TerminalOptions& options) {
    std::string s = options.glyphs.leaveLineDrawing();
    s += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m";
    // The bell's pitch and length and the cursor's shape back to the terminal's own.
    s += options.linuxConsole ? "\x1b[10]\x1b[11]\x1b[?0c" : "\x1b[0 q";
    s += "\x1b>\x1b[?7h\x1b[?25h\x1b[?1049l";
    return s;
}

// The notice shown instead of the screen while the terminal is too small, after the
// screen is cleared.
std::string sizeNotice(TerminalSize size) {
    std::string s = "Kordane needs a terminal of 80 x 25.\r\nThis one is ";
    s += std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".\r\n";
    s += "Make it larger to go on.\r\n\r\n";
    s += "Esc or Ctrl-C ends Kordane\r\nwithout saving its settings;\r\nother keys are ignored.";
    return s;
}

// A wait in hundredths as milliseconds, at most a day.
int millisecondsOf(int hundredths) { return std::clamp(hundredths, 0, 24 * 60 * 60 * 100) * 10; }

bool largeEnough(TerminalSize size) { return size.rows >= SCREEN_ROWS && size.columns >= SCREEN_COLUMNS; }

}  // namespace

TerminalOptions TerminalOptions::fromEnvironment() {
    TerminalOptions options;
    options.colourMode = colourModeFromEnvironment();
    const LocaleCharset charset = localeCharset();
    options.glyphs = glyphSetFor(charset);
    // An ASCII locale has no bytes above 0x7F to read; UTF-8 stays the best guess for them.
    const bool eightBit =
        std::any_of(charset.highBytes.begin(), charset.highBytes.end(), [](char32_t c) { return c != 0; });
    if (!charset.utf8 && eightBit) options.textBytes = charset.highBytes;
    const char* term = std::getenv("TERM");
    options.linuxConsole = term != nullptr && std::string_view(term).starts_with("linux");
    if (term != nullptr && std::string_view(term).starts_with("rxvt"))
        options.shiftedFunctionKeys = ShiftedFunctionKeys::rxvt;
    if (const char* delay = std::getenv("KORDESCDELAY"); delay != nullptr && delay[0] != '\0') {
        char* end = nullptr;
        const long ms = std::strtol(delay, &end, 10);
        if (end != nullptr && *end == '\0' && ms >= 0 && ms <= 5000)
            options.escDelayMs = static_cast<int>(ms);
    }
    return options;
}

TerminalConsole::TerminalConsole(Tty& tty, TerminalOptions options)
    : tty_(tty),
      options_(options),
      renderer_(options.colourMode, options.glyphs),
      decoder_(options.shiftedFunctionKeys) {
    if (options.textBytes) decoder_.setTextBytes(*options.textBytes);
    renderer_.setCursorShapeSequence(options.linuxConsole ? "\x1b[?2c" : "\x1b[3 q");
    tty_.enter(enterSequence(options_), leaveSequence(options_));
    renderer_.invalidate();
    mouse_.setAvailable(true);
}

TerminalConsole::~TerminalConsole() { tty_.leave(); }

DisplayType TerminalConsole::displayType() const {
    return options_.colourMode == ColourMode::mono ? DisplayType::monochrome : DisplayType::colour;
}

TimeOfDay TerminalConsole::timeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
            static_cast<uint8_t>(std::min(local.tm_sec, 59)), static_cast<uint8_t>(now.tv_nsec / 10'000'000)};
}

CalendarDate TerminalConsole::date() {
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
            static_cast<uint8_t>(local.tm_mday), static_cast<uint8_t>(local.tm_wday)};
}

void TerminalConsole::delay(int hundredths) { waitFor(millisecondsOf(hundredths)); }

void TerminalConsole::tone(int hertz, int hundredths) {
    show();
    const int64_t start = nowNs();
    if (start - lastToneEndNs_ > TONES_OF_ONE_BEEP_NS) tonesInRun_ = 0;
    if (hertz > 0) ring(hertz, hundredths);
    ++tonesInRun_;
    waitFor(millisecondsOf(hundredths));
    lastToneEndNs_ = nowNs();
}

// The Linux console plays each tone at its pitch; other terminals have one bell, rung
// once for the pair of tones a beep is made of.
void TerminalConsole::ring(int hertz, int hundredths) {
    std::string bell;
    if (options_.linuxConsole) {
        const int length = std::max(millisecondsOf(hundredths), 10);
        bell = "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(length) + "]\a";
    } else if (tonesInRun_ % 2 == 0) {
        bell = "\a";
    }
    if (!bell.empty()) tty_.write(bell);
}

void TerminalConsole::idle(int timeoutMs) {
    show();
    if (!keys_.empty()) return;
    waitForInput(timeoutMs);
}

void TerminalConsole::idleForMouse(int timeoutMs) {
    show();
    waitForInput(timeoutMs);
}

void TerminalConsole::idleUntilWritable(int fd, int timeoutMs) {
    show();
    if (!keys_.empty()) return;
    waitForInput(timeoutMs, fd);
}

// Waits until the terminal has input, writable can be written to, or timeoutMs passes,
// then takes what input there is.
void TerminalConsole::waitForInput(int timeoutMs, int writable) {
    int wait = timeoutMs;
    if (decoder_.pending()) {
        const int left = options_.escDelayMs - static_cast<int>((nowNs() - escapeSinceNs_) / 1'000'000);
        wait = wait < 0 ? std::max(left, 0) : std::clamp(left, 0, wait);
    }
    tty_.wait(wait, writable);
    readInput();
    lastCheckNs_ = nowNs();
}

void TerminalConsole::poll() {
    if (++pollCalls_ % CLOCK_READ_EVERY != 0) return;
    const int64_t now = nowNs();
    if (now - lastCheckNs_ < REAL_CHECK_NS) return;
    lastCheckNs_ = now;
    readInput();
    if (now - lastShowNs_ >= SHOW_INTERVAL_NS) show();
}

void TerminalConsole::show() {
    handleSignals();
    if (!largeEnough(tty_.size())) waitUntilLargeEnough();
    const Frame frame = composeFrame(video_, mouse_, cursorRow(), cursorColumn(), cursorShape());
    output_.clear();
    renderer_.render(frame, output_);
    if (!output_.empty()) tty_.write(output_);
    lastShowNs_ = nowNs();
}

std::deque<MouseEvent> TerminalConsole::takeMouseEvents() { return std::exchange(mouseEvents_, {}); }

void TerminalConsole::readInput() {
    tty_.readReady(input_);
    if (!input_.empty()) {
        const size_t unread = decoder_.pendingBytes() + input_.size();
        decoder_.feed(input_);
        input_.clear();
        handle(decoder_.take());
        // The ESC wait starts again when anything was decoded: the bytes still pending then
        // begin with a newer ESC than the one the running wait was timing.
        if (!decoder_.pending())
            escapeSinceNs_ = 0;
        else if (escapeSinceNs_ == 0 || decoder_.pendingBytes() < unread)
            escapeSinceNs_ = nowNs();
    }
    expireEscape();
}

// A lone ESC that waited long enough is the Esc key.
void TerminalConsole::expireEscape() {
    if (!decoder_.pending()) return;
    if (nowNs() - escapeSinceNs_ < int64_t{options_.escDelayMs} * 1'000'000) return;
    handle(decoder_.expire());
    escapeSinceNs_ = 0;
}

void TerminalConsole::handle(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        if (sizeNoticeShown_) {
            // Nothing typed or clicked at the notice reaches the program; a release does,
            // so that no button stays down.
            if (event.kind == InputEvent::Kind::key)
                endAsked_ = endAsked_ || event.key == KEY_WORD_ESC || event.key == KEY_WORD_CTRL_C;
            else if (event.mouse.action != MouseAction::press)
                applyMouseEvent(mouse_, event.mouse);
            continue;
        }
        if (event.kind == InputEvent::Kind::key) {
            if (keys_.size() < KEYS_KEPT)
                keys_.push_back(keypadUnderNumLock(event.key, shiftFlags() & SHIFT_FLAG_NUM_LOCK));
            continue;
        }
        applyMouseEvent(mouse_, event.mouse);
        if (mouseEvents_.size() >= MOUSE_EVENTS_KEPT) mouseEvents_.pop_front();
        mouseEvents_.push_back(event.mouse);
    }
}

// A resize may leave anything on the terminal; a stop and continue has entered it again.
void TerminalConsole::handleSignals() {
    const bool resumed = tty_.takeResumed();
    const bool resized = tty_.takeResized();
    if (!resumed && !resized) return;
    if (resized) clearScreen();
    renderer_.invalidate();
}

// The program goes on once the terminal is large enough; meanwhile the notice says what
// size it needs, Esc or Ctrl-C ends the program, and any other input is dropped.
void TerminalConsole::waitUntilLargeEnough() {
    TerminalSize noticed{};
    sizeNoticeShown_ = true;
    for (TerminalSize size = tty_.size(); !largeEnough(size); size = tty_.size()) {
        if (size.rows != noticed.rows || size.columns != noticed.columns) {
            clearScreen();
            tty_.write(sizeNotice(size));
            noticed = size;
        }
        tty_.wait(decoder_.pending() ? options_.escDelayMs : -1);
        readInput();
        if (endAsked_) throw EndedAtSizeNotice{};
        if (tty_.takeResumed()) noticed = {};
        tty_.takeResized();
    }
    sizeNoticeShown_ = false;
    clearScreen();
    renderer_.invalidate();
}

// Clears the screen in the terminal's own character set, whatever set the last frame left in.
void TerminalConsole::clearScreen() {
    std::string bytes = options_.glyphs.leaveLineDrawing();
    bytes += CLEAR_SCREEN;
    tty_.write(bytes);
}

// A real wait of timeoutMs that keeps taking input.
void TerminalConsole::waitFor(int timeoutMs) {
    show();
    const int64_t deadline = nowNs() + int64_t{timeoutMs} * 1'000'000;
    for (int64_t now = nowNs(); now < deadline; now = nowNs()) {
        int wait = static_cast<int>((deadline - now + 999'999) / 1'000'000);
        if (decoder_.pending()) wait = std::min(wait, options_.escDelayMs);
        tty_.wait(wait);
        readInput();
    }
    lastCheckNs_ = nowNs();
}

}  // namespace kd
