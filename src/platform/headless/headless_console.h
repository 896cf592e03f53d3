// The headless console: the cells in memory, input from a script, a virtual clock and a
// record of the tones played. The program runs on its own thread against it while a test
// harness on another thread queues input and reads the cells; the two meet only at the
// console's waits. A wait with no input left parks the program thread and tells the
// harness the program is idle, so the harness knows exactly when the program waits.
//
// Used without a harness (a single-threaded unit test), a wait for a key with no input
// left throws HeadlessInputExhausted, and a wait with a timeout lets the clock run out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/console.h"
#include "platform/headless/virtual_clock.h"

namespace kd {

// Thrown from a console wait when the harness ends the session while the program waits.
// It unwinds the program thread, whose top catches it; it deliberately derives from
// nothing so that no handler for std::exception in the program takes it.
struct HeadlessSessionEnded {};

// Thrown from a wait for input when no harness drives the console and no input is left.
class HeadlessInputExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MouseHardware { present, absent };

// Why the program thread is parked.
enum class HeadlessWait {
    none,     // running (or not started)
    input,    // idle with no time limit, or readKey
    timeout,  // idle with a time limit
    delay,    // a delay while a mouse button is held down
    polling,  // polling for input over and over without waiting
};

// How a wait reads in messages: "running", "waiting for input" ...
const char* headlessWaitName(HeadlessWait wait);

// One tone the program played.
struct HeadlessTone {
    int hertz = 0;
    int hundredths = 0;
    bool operator==(const HeadlessTone&) const = default;
};

// A program that polls for input without ever waiting (delays and tones count as polls:
// they pass at once) is taken to wait once it has made HEADLESS_POLL_WINDOWS runs of
// HEADLESS_POLL_WINDOW empty polls in a row without changing the screen. The limit is high because some work polls after every byte it handles
// (counting the pages of a large file) and must not be taken for a wait.
constexpr int HEADLESS_POLL_WINDOW = 10000;
constexpr int HEADLESS_POLL_WINDOWS = 1000;

class HeadlessConsole : public Console {
public:
    explicit HeadlessConsole(DisplayType display = DisplayType::colour,
                             MouseHardware mouse = MouseHardware::present);
    ~HeadlessConsole() override;

    DisplayType displayType() const override { return display_; }
    void setDisplayType(DisplayType display) { display_ = display; }

    TimeOfDay timeOfDay() override { return clock_.time(); }
    CalendarDate date() override { return clock_.date(); }
    // Passes at once with the clock moved on; but while a mouse button is held, parks first
    // (see delay in the .cpp).
    void delay(int hundredths) override;
    void tone(int hertz, int hundredths) override;
    void idle(int timeoutMs) override;
    void idleForMouse(int timeoutMs) override;
    // A descriptor that can be written to now ends the wait at once; otherwise it is
    // idle's wait (the harness gives the time), as nothing else wakes a parked program.
    void idleUntilWritable(int fd, int timeoutMs) override;

    // The clock and the tones: touch them only while the program is parked or not running.
    VirtualClock& clock() { return clock_; }
    const std::vector<HeadlessTone>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }

    // ---- Input script (any thread). Events reach the program in order: the keys up to
    // the next mouse event at one poll, a mouse event on its own at one poll, so the
    // program sees a button go down before it goes up.
    void queueKey(uint16_t key);
    // Several keys queued at once: the program, woken by the first, finds the others there
    // too (a key meant to interrupt work the first starts).
    void queueKeys(std::initializer_list<uint16_t> keys);
    void queueMouseMove(int row, int column);
    // The button goes down or up where the pointer is.
    void queueMouseButton(int which, bool down);
    // The pointer moves to the cell and the button goes down or up there, in one step.
    void queueMouseButton(int which, bool down, int row, int column);
    // The wheel turns by notches (positive towards the user).
    void queueMouseWheel(int notches);

    // ---- Harness side (the harness's thread).
    // From now on waits park instead of throwing.
    void attachHarness();
    // Blocks until the program thread is parked in a wait or has finished.
    void waitParkedOrFinished();
    // Moves the clock on and wakes a parked program, which then looks at the time again.
    void advanceClock(int64_t hundredths);
    // Moves the clock past the time limit of the wait the program is parked in, if any.
    void expireTimeout();
    // Makes every wait, now and later, throw HeadlessSessionEnded.
    void endSession();
    // The program thread reports that the program has returned (or unwound).
    void programFinished();
    bool finished();
    HeadlessWait parkedIn();
    // How many times the program has parked so far.
    long parkCount();

protected:
    void poll() override;

private:
    struct ScriptEvent {
        enum class Kind { key, move, button, wheel } kind;
        bool moves = false;  // a button event that moves the pointer first
        uint16_t key = 0;
        int row = 0, column = 0;
        int button = 0;
        bool down = false;
        int notches = 0;
    };

    void queue(const ScriptEvent& event);
    // Parks until input comes or the time limit passes (the clock runs out without a harness).
    void waitForInput(int timeoutMs);
    // Takes the next step of the script; true when something was delivered.
    bool takeScript();
    bool takeScriptLocked();
    // The program thread found nothing to do: counts it and parks once it has gone on
    // for too long with the screen unchanged.
    void noteEmptyPoll();
    void notePause();
    // Parks the program thread until the harness wakes it (or takes queued input at once).
    void park(HeadlessWait reason, int timeoutMs);
    void wakeLocked();
    bool harnessedNow();

    DisplayType display_;
    VirtualClock clock_;
    std::vector<HeadlessTone> tones_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ScriptEvent> script_;
    std::atomic<bool> scriptPending_{false};
    bool harnessed_ = false;
    bool ending_ = false;
    bool finished_ = false;
    HeadlessWait parked_ = HeadlessWait::none;
    int parkedTimeoutMs_ = -1;
    long parkCount_ = 0;

    // Program thread only.
    int emptyPolls_ = 0;
    int quietWindows_ = 0;
    std::vector<uint8_t> pollSnapshot_;
};

}  // namespace kd
