// The session harness: runs a program on its own thread against the headless console,
// feeds it keys and mouse events, and reads the screen back, all at the exact moments the
// program waits for input (never by timing). For example:
//
//     Session s;                      // the whole program, fresh state, a temp directory
//     s.start();                      // runs until the program waits for input
//     s.press("Alt-A");
//     EXPECT_SCREEN_TEXT(s, 10, 14, "ALT-KEYS");
//     s.click(3, 17);                 // left button at row 3, column 17
//
// Every input call returns once the program waits again (or has ended). The program waits
// (waitingIn() says which) when it idles or reads a key with no input left, when it idles
// with a time limit (advanceClock or expireTimeout lets the time pass), when it delays
// while a mouse button is held (each resume is one more pause held; the release ends it),
// and when it polls for input over and over without waiting. A delay with no button held
// passes at once on the virtual clock.
//
// Ending the Session while the program waits unwinds the program thread: the wait throws
// HeadlessSessionEnded, which the thread's top catches, so the program's destructors run
// (program code must not wait inside a noexcept function or a destructor). An exception
// of any other kind that ends the program fails the test with a screen dump.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "platform/headless/headless_console.h"
#include "support/screen_dump.h"
#include "support/test_files.h"

namespace kd::test {

enum class MouseButton { left = MOUSE_LEFT, right = MOUSE_RIGHT };

struct SessionOptions {
    // The program to run; it gets the console installed and the working directory set.
    std::function<int()> program;
    // Makes directory the program's start directory; called first.
    std::function<void(const std::filesystem::path&)> enterDirectory;
    // Puts program-wide state back to its start-up value; called next, before the program
    // starts (so a test may change that state between constructing and starting).
    std::function<void()> reset;
    // The program's start directory; when empty, a fresh temporary directory that is
    // removed afterwards.
    std::filesystem::path directory;
    DisplayType display = DisplayType::colour;
    MouseHardware mouse = MouseHardware::present;
};

class Session {
public:
    // The whole program (runProgram) with fresh program state (resetProgramState), starting
    // in directory, or in a fresh temporary directory when it is empty.
    explicit Session(std::filesystem::path directory = {});
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the program and returns when it first waits (or has ended).
    void start();

    // ---- Input; each returns when the program waits again.
    // A key by name ("a", "Enter", "Alt-A", "Ctrl-X", "Shift-Tab", "F10" ...); an unknown
    // name fails the test and sends nothing.
    void press(std::string_view keyName);
    // A key by its BIOS word.
    void pressKey(uint16_t key);
    // Each character of text as its key, one at a time.
    void type(std::string_view text);
    void mouseMove(int row, int column);
    void mouseDown(int row, int column, MouseButton button = MouseButton::left);
    void mouseUp(int row, int column, MouseButton button = MouseButton::left);
    // The button goes down and, once the program has waited, up again.
    void click(int row, int column, MouseButton button = MouseButton::left);
    void rightClick(int row, int column) { click(row, column, MouseButton::right); }
    // The mouse wheel turns by notches: positive towards the user (scrolling down).
    void wheel(int notches);

    // Returns when the program waits for input (or has ended).
    void waitIdle();

    // ---- The clock.
    void advanceClock(int hundredths);
    // Lets the time limit of the program's current wait run out, if it waits with one.
    void expireTimeout();
    void setTime(TimeOfDay time);
    void setDate(CalendarDate date);

    // ---- What the program shows (read while it waits).
    // len cells of a row from column (clipped at the row's end) as UTF-8; a 0 byte reads
    // as a space.
    std::string text(int row, int column, int len) const;
    std::string rowText(int row) const { return text(row, 0, SCREEN_COLUMNS); }
    uint8_t attr(int row, int column) const;
    uint8_t charAt(int row, int column) const;
    // The cell word (character + 256 * attribute) as the user sees it: with the mouse's text
    // pointer over the cell under it while the pointer is shown.
    uint16_t shownCell(int row, int column) const;
    int cursorRow() const { return console_->cursorRow(); }
    int cursorColumn() const { return console_->cursorColumn(); }
    // 25 lines of text, the attributes, cursor, pointer and clock, for failure messages.
    std::string dump() const;

    HeadlessConsole& console() { return *console_; }
    const std::vector<HeadlessTone>& tones() const { return console_->tones(); }
    void clearTones() { console_->clearTones(); }
    HeadlessWait waitingIn() const { return console_->parkedIn(); }

    const std::filesystem::path& directory() const { return directory_; }
    bool running() const { return started_ && !console_->finished(); }
    bool finished() const { return started_ && console_->finished(); }
    int exitCode() const { return exitCode_; }

private:
    void settle();
    void checkNoProgramError();
    void stop();

    SessionOptions options_;
    std::filesystem::path directory_;
    bool ownsDirectory_ = false;
    HeadlessConsole* console_ = nullptr;
    std::thread thread_;
    bool started_ = false;
    int exitCode_ = -1;
    std::exception_ptr programError_;
    bool programErrorReported_ = false;
};

// The whole program (runProgram) as Session(directory) runs it: fresh program state
// (resetProgramState), the start directory entered, on a display of the given type. A test
// that runs a program of its own over the same state replaces program.
SessionOptions programOptions(std::filesystem::path directory = {},
                              DisplayType display = DisplayType::colour);

// Number of characters (code points) in UTF-8 text: the cells it takes on the screen.
int utf8Cells(std::string_view text);

}  // namespace kd::test

namespace kd {
// Test failures name the wait rather than printing its bytes.
inline void PrintTo(HeadlessWait wait, std::ostream* out) { *out << headlessWaitName(wait); }
}  // namespace kd

// Expects the screen to show text at row, column; the failure message holds a dump.
#define EXPECT_SCREEN_TEXT(session, row, column, expected)                                             \
    EXPECT_EQ((session).text((row), (column), ::kd::test::utf8Cells(expected)), std::string(expected)) \
        << "at row " << (row) << ", column " << (column) << "\n"                                       \
        << (session).dump()
#define ASSERT_SCREEN_TEXT(session, row, column, expected)                                             \
    ASSERT_EQ((session).text((row), (column), ::kd::test::utf8Cells(expected)), std::string(expected)) \
        << "at row " << (row) << ", column " << (column) << "\n"                                       \
        << (session).dump()
// Expects the attribute of one cell; the failure message holds a dump.
#define EXPECT_SCREEN_ATTR(session, row, column, expected)                                   \
    EXPECT_EQ(static_cast<int>((session).attr((row), (column))), static_cast<int>(expected)) \
        << "at row " << (row) << ", column " << (column) << "\n"                             \
        << (session).dump()
