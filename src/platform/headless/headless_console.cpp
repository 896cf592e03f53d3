/*
 * Runs a console whose input comes from a queue and whose time moves only when told to. On the
 * program's side, idle and poll first try takeScript, which moves queued events into keys_ or
 * mouse_; with nothing queued, a wait goes to park and a poll to noteEmptyPoll, which parks after
 * long quiet polling. On the harness's side, queuing input or moving the clock ends in wakeLocked,
 * which lets park return. mutex_ guards the script, the parked state and the session flags, and
 * methods named Locked need it held by the caller.
 */
#include "platform/headless/headless_console.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace kd {
namespace {

// A time limit in milliseconds as clock hundredths, rounded up so the limit has passed.
int64_t timeoutHundredths(int timeoutMs) { return (static_cast<int64_t>(timeoutMs) + 9) / 10; }

}  // namespace

const char* headlessWaitName(HeadlessWait wait) {
    switch (wait) {
        case HeadlessWait::none: return "running";
        case HeadlessWait::input: return "waiting for input";
        case HeadlessWait::timeout: return "waiting with a time limit";
        case HeadlessWait::delay: return "in a delay with a mouse button held";
        case HeadlessWait::polling: return "polling without waiting";
    }
    return "?";
}

HeadlessConsole::HeadlessConsole(DisplayType display, MouseHardware mouse) : display_(display) {
    mouse_.setAvailable(mouse == MouseHardware::present);
    // Each mouse query the observer reports counts as a poll, so a loop that only watches the
    // mouse still receives script events and can still be parked.
    mouse_.setQueryObserver([this] { poll(); });
}

// The observer captures this, and mouse_ belongs to the base class, which outlives this object's
// own members.
HeadlessConsole::~HeadlessConsole() { mouse_.setQueryObserver(nullptr); }

// A delay passes at once. While a mouse button is held it is the pause of an action that
// repeats until the release (scrolling, tagging), so under a harness it parks first: each
// time the harness resumes the program counts as the delay's length held, one repeat a
// step, and the release ends the repeating exactly. Any resume completes the delay, as a
// PC's delay ignores input.
void HeadlessConsole::delay(int hundredths) {
    if (hundredths > 0 && mouse_.buttonsDown() != 0 && harnessedNow()) {
        // The end is fixed before parking because the harness may move the clock meanwhile. If a
        // delay of 50 is resumed after the clock moved 20, only the remaining 30 are added.
        const int64_t end = clock_.totalHundredths() + hundredths;
        park(HeadlessWait::delay, hundredths * 10);
        clock_.advance(end - clock_.totalHundredths());
        notePause();
        return;
    }
    clock_.advance(hundredths);
    noteEmptyPoll();
}

void HeadlessConsole::tone(int hertz, int hundredths) {
    tones_.push_back({hertz, hundredths});
    clock_.advance(hundredths);
    noteEmptyPoll();
}

void HeadlessConsole::idle(int timeoutMs) {
    if (takeScript()) return;
    // Keys already queued are something to do; a loop that idles without taking them is
    // polling, and is counted as such.
    if (!keys_.empty() || timeoutMs == 0) {
        noteEmptyPoll();
        return;
    }
    waitForInput(timeoutMs);
}

void HeadlessConsole::idleForMouse(int timeoutMs) {
    if (takeScript()) return;
    if (timeoutMs == 0) {
        noteEmptyPoll();
        return;
    }
    // Unlike idle, this waits even when keys_ holds keys, since they do not answer a wait for the
    // mouse.
    waitForInput(timeoutMs);
}

void HeadlessConsole::idleUntilWritable(int fd, int timeoutMs) {
    pollfd room{fd, POLLOUT, 0};
    // A zero timeout makes this a check that never blocks. An error or hang-up on the descriptor
    // also gives a positive result, so it ends the wait too.
    if (::poll(&room, 1, 0) > 0) {
        notePause();  // the device takes bytes again: the program is working, not polling
        return;
    }
    idle(timeoutMs);
}

void HeadlessConsole::waitForInput(int timeoutMs) {
    notePause();
    if (timeoutMs < 0) {
        park(HeadlessWait::input, -1);
        return;
    }
    if (!harnessedNow()) {
        // A limit of 15 ms moves the clock by (15 + 9) / 10 = 2 hundredths.
        clock_.advance(timeoutHundredths(timeoutMs));
        return;
    }
    park(HeadlessWait::timeout, timeoutMs);
}

void HeadlessConsole::poll() {
    if (!takeScript()) noteEmptyPoll();
}

bool HeadlessConsole::takeScript() {
    // This spares the frequent polls the mutex. An event missed here is not lost: a later poll
    // finds it, and park looks at the queue again under the lock.
    if (!scriptPending_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    if (!takeScriptLocked()) return false;
    notePause();
    return true;
}

void HeadlessConsole::queueKey(uint16_t key) {
    ScriptEvent event{ScriptEvent::Kind::key};
    event.key = key;
    queue(event);
}

void HeadlessConsole::queueKeys(std::initializer_list<uint16_t> keys) {
    std::lock_guard lock(mutex_);
    for (const uint16_t key : keys) {
        ScriptEvent event{ScriptEvent::Kind::key};
        event.key = key;
        script_.push_back(event);
    }
    scriptPending_.store(true, std::memory_order_release);
    wakeLocked();
}

void HeadlessConsole::queueMouseMove(int row, int column) {
    ScriptEvent event{ScriptEvent::Kind::move};
    event.row = row;
    event.column = column;
    queue(event);
}

void HeadlessConsole::queueMouseButton(int which, bool down) {
    ScriptEvent event{ScriptEvent::Kind::button};
    event.button = which;
    event.down = down;
    queue(event);
}

void HeadlessConsole::queueMouseButton(int which, bool down, int row, int column) {
    ScriptEvent event{ScriptEvent::Kind::button, true};
    event.button = which;
    event.down = down;
    event.row = row;
    event.column = column;
    queue(event);
}

void HeadlessConsole::queueMouseWheel(int notches) {
    ScriptEvent event{ScriptEvent::Kind::wheel};
    event.notches = notches;
    queue(event);
}

void HeadlessConsole::queue(const ScriptEvent& event) {
    std::lock_guard lock(mutex_);
    script_.push_back(event);
    scriptPending_.store(true, std::memory_order_release);
    wakeLocked();
}

// Takes one step of the script. With keys A and B, a move and key C queued, the first call
// delivers A and B, the second the move and the third C.
bool HeadlessConsole::takeScriptLocked() {
    if (script_.empty()) return false;
    if (script_.front().kind == ScriptEvent::Kind::key) {
        while (!script_.empty() && script_.front().kind == ScriptEvent::Kind::key) {
            keys_.push_back(script_.front().key);
            script_.pop_front();
        }
    } else {
        const ScriptEvent event = script_.front();
        script_.pop_front();
        // The move comes before the button so that the press or release happens at the new cell.
        if (event.kind == ScriptEvent::Kind::move || event.moves) mouse_.movedTo(event.row, event.column);
        if (event.kind == ScriptEvent::Kind::button) mouse_.button(event.button, event.down);
        if (event.kind == ScriptEvent::Kind::wheel) mouse_.wheel(event.notches);
    }
    scriptPending_.store(!script_.empty(), std::memory_order_release);
    return true;
}

void HeadlessConsole::noteEmptyPoll() {
    // After notePause the snapshot is empty, so the first full window counts as a change and only
    // stores the screen. With the screen still, parking thus takes 1 + 1000 windows, or 10,010,000
    // polls.
    if (++emptyPolls_ < HEADLESS_POLL_WINDOW) return;
    emptyPolls_ = 0;
    // A program whose screen changes is working, whatever it polls meanwhile.
    const bool changed = pollSnapshot_.size() != static_cast<size_t>(VIDEO_BYTES) ||
                         std::memcmp(pollSnapshot_.data(), video_, VIDEO_BYTES) != 0;
    if (changed) {
        pollSnapshot_.assign(video_, video_ + VIDEO_BYTES);
        quietWindows_ = 0;
        return;
    }
    if (++quietWindows_ < HEADLESS_POLL_WINDOWS) return;
    quietWindows_ = 0;
    if (!harnessedNow())
        throw HeadlessInputExhausted("the program polls for input without waiting, and no input is left");
    park(HeadlessWait::polling, -1);
}

void HeadlessConsole::notePause() {
    emptyPolls_ = 0;
    quietWindows_ = 0;
    pollSnapshot_.clear();
}

// Ending the session wins over queued input. The queue is checked under the same lock that sets
// parked_, so an event queued just before cannot leave the program asleep; input found there
// returns without counting as a park.
void HeadlessConsole::park(HeadlessWait reason, int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (ending_) throw HeadlessSessionEnded{};
    if (takeScriptLocked()) return;
    if (!harnessed_) throw HeadlessInputExhausted("the program waits for input, and no input is left");
    parked_ = reason;
    parkedTimeoutMs_ = timeoutMs;
    ++parkCount_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return parked_ == HeadlessWait::none || ending_; });
    if (ending_) {
        // Cleared so that waitParkedOrFinished goes on waiting for finished_ while this thread
        // unwinds.
        parked_ = HeadlessWait::none;
        throw HeadlessSessionEnded{};
    }
    takeScriptLocked();
}

// The waker clears parked_ itself, not the program thread. A harness that queues a key and then
// calls waitParkedOrFinished therefore waits for the next park instead of seeing the old one.
void HeadlessConsole::wakeLocked() {
    parked_ = HeadlessWait::none;
    changed_.notify_all();
}

bool HeadlessConsole::harnessedNow() {
    std::lock_guard lock(mutex_);
    return harnessed_;
}

void HeadlessConsole::attachHarness() {
    std::lock_guard lock(mutex_);
    harnessed_ = true;
}

void HeadlessConsole::waitParkedOrFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return parked_ != HeadlessWait::none || finished_; });
}

// Wakes a wait of whatever kind, even one without a limit or one whose limit has not passed.
void HeadlessConsole::advanceClock(int64_t hundredths) {
    std::lock_guard lock(mutex_);
    clock_.advance(hundredths);
    wakeLocked();
}

void HeadlessConsole::expireTimeout() {
    std::lock_guard lock(mutex_);
    // Waits for input and polling have no limit to expire, so they stay parked.
    if (parked_ != HeadlessWait::timeout && parked_ != HeadlessWait::delay) return;
    clock_.advance(timeoutHundredths(parkedTimeoutMs_));
    wakeLocked();
}

// ending_ is never cleared here, so later parks throw as well.
void HeadlessConsole::endSession() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    changed_.notify_all();
}

void HeadlessConsole::programFinished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    parked_ = HeadlessWait::none;
    changed_.notify_all();
}

bool HeadlessConsole::finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

HeadlessWait HeadlessConsole::parkedIn() {
    std::lock_guard lock(mutex_);
    return parked_;
}

long HeadlessConsole::parkCount() {
    std::lock_guard lock(mutex_);
    return parkCount_;
}

}  // namespace kd
