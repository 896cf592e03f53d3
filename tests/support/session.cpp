/*
 * Runs a program on its own thread and steps it from the test's thread. Each input method queues
 * its event on the headless console and then calls settle(), which blocks until the program is
 * parked or has finished, so the two threads take turns. An exception from the program is stored
 * by its thread and turned into a test failure by the test's thread. The console is installed on
 * construction and must outlive the program thread, so the destructor stops that thread first.
 */
#include "support/session.h"

#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/cp437.h"
#include "platform/headless/key_names.h"

namespace kd::test {

// decodeUtf8 returns the number of bytes a character took, so a box-drawing bar of three bytes
// adds one cell.
int utf8Cells(std::string_view text) {
    int cells = 0;
    while (!text.empty()) {
        char32_t ch = 0;
        text.remove_prefix(static_cast<size_t>(decodeUtf8(text, ch)));
        ++cells;
    }
    return cells;
}

Session::Session(SessionOptions options) : options_(std::move(options)) {
    directory_ = options_.directory;
    if (directory_.empty()) {
        directory_ = makeTestDirectory("kordane-session");
        // Only a directory made here is owned; one the test passed in is left in place by the
        // destructor.
        ownsDirectory_ = !directory_.empty();
    }
    auto backend = std::make_unique<HeadlessConsole>(options_.display, options_.mouse);
    // The plain pointer is taken before the ownership moves to installConsole().
    console_ = backend.get();
    console_->attachHarness();
    installConsole(std::move(backend));
    if (options_.enterDirectory) options_.enterDirectory(directory_);
    if (options_.reset) options_.reset();
}

Session::~Session() {
    // The thread is joined before the console goes, as the program uses it up to its last call,
    // programFinished(). The directory is removed last, when the program can no longer write to
    // it.
    stop();
    installConsole(nullptr);
    if (ownsDirectory_) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

void Session::start() {
    // Assigning a new thread over one still joinable would terminate the whole test process, so a
    // second start is refused.
    if (started_) {
        ADD_FAILURE() << "the session has started already";
        return;
    }
    if (!options_.program) {
        ADD_FAILURE() << "the session has no program to run";
        return;
    }
    started_ = true;
    thread_ = std::thread([this] {
        // An exception that left the thread's function would end the test process, so each one is
        // caught here.
        try {
            exitCode_ = options_.program();
        } catch (const HeadlessSessionEnded&) {
            // The test ended the session while the program waited.
        } catch (...) {
            programError_ = std::current_exception();
        }
        // Reached after a normal return and after either catch; without it settle() would wait
        // forever for a program that threw. The exit code and the error are stored before it,
        // ready for the test's thread.
        console_->programFinished();
    });
    settle();
}

void Session::stop() {
    // Not joinable means never started or already stopped. The session is ended before the join,
    // which would otherwise wait for good on a parked program.
    if (!thread_.joinable()) return;
    console_->endSession();
    thread_.join();
    checkNoProgramError();
}

void Session::settle() {
    if (!started_) return;
    console_->waitParkedOrFinished();
    checkNoProgramError();
}

void Session::checkNoProgramError() {
    // settle() comes here after every input, so the flag keeps one error from being reported again
    // at each later step.
    if (!programError_ || programErrorReported_ || !console_->finished()) return;
    programErrorReported_ = true;
    std::string what = "an exception of unknown type";
    try {
        // Rethrowing is how the stored exception's message is reached; one not derived from
        // std::exception keeps the default text.
        std::rethrow_exception(programError_);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {}
    ADD_FAILURE() << "the program ended with " << what << "\n" << dump();
}

void Session::waitIdle() { settle(); }

void Session::press(std::string_view keyName) {
    const std::optional<uint16_t> key = keyWordByName(keyName);
    if (!key) {
        ADD_FAILURE() << "no key is called \"" << keyName << "\"";
        return;
    }
    pressKey(*key);
}

void Session::pressKey(uint16_t key) {
    console_->queueKey(key);
    settle();
}

// The bytes of each character serve as its key name, so "a1" presses "a", settles, then presses
// "1". A character that names no key fails the test and the rest is still typed.
void Session::type(std::string_view text) {
    while (!text.empty()) {
        char32_t ch = 0;
        const int taken = decodeUtf8(text, ch);
        press(text.substr(0, static_cast<size_t>(taken)));
        text.remove_prefix(static_cast<size_t>(taken));
    }
}

void Session::mouseMove(int row, int column) {
    console_->queueMouseMove(row, column);
    settle();
}

void Session::mouseDown(int row, int column, MouseButton button) {
    console_->queueMouseButton(static_cast<int>(button), true, row, column);
    settle();
}

void Session::mouseUp(int row, int column, MouseButton button) {
    console_->queueMouseButton(static_cast<int>(button), false, row, column);
    settle();
}

void Session::wheel(int notches) {
    console_->queueMouseWheel(notches);
    settle();
}

// The press settles before the release is queued, so the program can act on the held button in
// between.
void Session::click(int row, int column, MouseButton button) {
    mouseDown(row, column, button);
    mouseUp(row, column, button);
}

void Session::advanceClock(int hundredths) {
    console_->advanceClock(hundredths);
    settle();
}

void Session::expireTimeout() {
    console_->expireTimeout();
    settle();
}

// Unlike advanceClock(), this does not settle: the test goes on at once.
void Session::setTime(TimeOfDay time) { console_->clock().setTime(time); }

void Session::setDate(CalendarDate date) {
    if (!console_->clock().setDate(date))
        ADD_FAILURE() << "no such date: " << date.year << "-" << int(date.month) << "-" << int(date.day);
}

std::string Session::text(int row, int column, int len) const {
    return cellText(*console_, row, column, len);
}

uint8_t Session::attr(int row, int column) const { return console_->cellAttr(row, column); }

uint8_t Session::charAt(int row, int column) const { return console_->cellChar(row, column); }

uint16_t Session::shownCell(int row, int column) const {
    // The character is the low byte and the attribute the high one: 0x41 with attribute 0x07 gives
    // 0x0741.
    const uint16_t cell = static_cast<uint16_t>(charAt(row, column) | attr(row, column) << 8);
    const MouseDriver& mouse = console_->mouse();
    if (mouse.pointerVisible() && mouse.pointerRow() == row && mouse.pointerColumn() == column)
        return mouse.pointerCell(cell);
    return cell;
}

std::string Session::dump() const {
    const TimeOfDay t = console_->clock().time();
    const CalendarDate d = console_->clock().date();
    char clock[64];
    std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second, t.hundredths);
    // The wait is named only for a program that has started and not finished.
    std::string state = !started_              ? "not started"
                        : console_->finished() ? "finished"
                                               : headlessWaitName(console_->parkedIn());
    return screenDump(*console_) + "clock: " + clock + "\nprogram: " + state + '\n';
}

}  // namespace kd::test
