// The terminal console over a pseudo-terminal: entering and leaving the terminal, keys
// and mouse reports in, the screen out, the size notice, the bell, and the terminal given
// back on every way out of the program.
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/key_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "terminal/pseudo_terminal.h"
#include "terminal/terminal_model.h"

namespace kd {
namespace {

// Alternate screen on, cursor off, autowrap off. The tests look for this whole string, so the
// order counts.
constexpr std::string_view ENTER = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr std::string_view MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Takes the modes of MOUSE_ON back from the last to the first.
constexpr std::string_view MOUSE_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// Undoes ENTER in reverse. The tests ask for it at the very end of the output, so nothing may be
// written after it.
constexpr std::string_view LEAVE_END = "\x1b[?7h\x1b[?25h\x1b[?1049l";

// A console on a fresh pseudo-terminal.
class TerminalConsoleTest : public ::testing::Test {
protected:
    // Opens only the tty. Each test builds its console itself, with the options it needs, and the
    // tests that fork build one in the child alone.
    void SetUp() override {
        if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
        ASSERT_TRUE(tty.open(pty.path().c_str()));
    }
    // The new console is built before the assignment destroys the old one. A test that opens twice
    // therefore calls con.reset() first, or two consoles would hold the terminal at once.
    void open(TerminalOptions options = {}) { con = std::make_unique<TerminalConsole>(tty, options); }
    // Writes character and attribute pairs straight into video memory; nothing reaches the
    // terminal until the console draws. There is no check at the right edge: text past column 79
    // runs on into the next row.
    void put(int row, int column, std::string_view text, uint8_t attribute) {
        for (char c : text) {
            con->video()[(row * SCREEN_COLUMNS + column) * 2] = static_cast<uint8_t>(c);
            con->video()[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
            ++column;
        }
    }

    // Members are destroyed from the last to the first, so the console leaves the terminal while
    // the tty and the pseudo-terminal still exist.
    PseudoTerminal pty;
    Tty tty;
    std::unique_ptr<TerminalConsole> con;
};

TEST_F(TerminalConsoleTest, EntersRawModeAndLeavesInReverse) {
    open();
    // Read straight after construction: the enter sequence is written by the constructor and does
    // not wait for a first idle.
    const std::string entered = pty.drain();
    EXPECT_EQ(entered.find(ENTER), 0u) << "alternate screen, no cursor, no autowrap first";
    EXPECT_NE(entered.find(MOUSE_ON), std::string::npos);
    EXPECT_NE(entered.find("\x1b="), std::string::npos) << "application keypad";
    EXPECT_TRUE(pty.rawMode());
    EXPECT_TRUE(con->mouse().present());

    // Destroying the console is what makes it leave.
    con.reset();
    const std::string left = pty.drain();
    EXPECT_NE(left.find(MOUSE_OFF), std::string::npos);
    EXPECT_NE(left.find("\x1b>"), std::string::npos) << "numeric keypad back";
    EXPECT_TRUE(left.ends_with(LEAVE_END)) << "autowrap, cursor, main screen back, last";
    EXPECT_FALSE(pty.rawMode());
}

TEST_F(TerminalConsoleTest, KeysArriveAsBiosWords) {
    open();
    // The literal is split because a hex escape takes every hex digit after it: "\x1ba" would be
    // one escape, not ESC and an 'a'. The bytes are v, Alt-A, cursor up, é in UTF-8 and DEL, which
    // arrives as Backspace.
    pty.type(
        "v\x1b"
        "a\x1b[A\xc3\xa9\x7f");
    EXPECT_EQ(con->readKey(), 0x2F76);
    EXPECT_EQ(con->readKey(), 0x1E00);
    EXPECT_EQ(con->readKey(), 0x4800);
    // é is 0x82 in code page 437 and comes with scan code 0.
    EXPECT_EQ(con->readKey(), 0x0082);
    EXPECT_EQ(con->readKey(), 0x0E08);
}

// Under rxvt CSI 25~ is Shift-F3; under every other TERM it is the Linux console's Shift-F1.
TEST_F(TerminalConsoleTest, ShiftedFunctionKeysFollowTheTerminalNamed) {
    const char* saved = std::getenv("TERM");
    // Copied, because the setenv calls below may invalidate the pointer getenv returned.
    const std::string savedTerm = saved ? saved : "";
    struct Case {
        const char* term;
        uint16_t key;
    };
    for (const Case& c :
         {Case{"rxvt-unicode-256color", 0x5600}, Case{"linux", 0x5400}, Case{"xterm", 0x5400}}) {
        // Set before fromEnvironment, which has to see this case's name. The bytes typed are the
        // same in each round, so only TERM can change the key.
        setenv("TERM", c.term, 1);
        open(TerminalOptions::fromEnvironment());
        pty.type("\x1b[25~");
        EXPECT_EQ(con->readKey(), c.key) << c.term;
        con.reset();
    }
    // The environment belongs to the whole test process, so later tests must find TERM as it was,
    // or unset if it was not there.
    if (saved)
        setenv("TERM", savedTerm.c_str(), 1);
    else
        unsetenv("TERM");
}

// The keypad's 3, 7 and point: Page Down, Home and Del while Num Lock is off (as the
// browser keeps it), the digits while it is on; Enter on the keypad is Enter either way.
TEST_F(TerminalConsoleTest, KeypadKeysFollowTheNumLockFlag) {
    open();
    // Cleared here, so that the first half does not depend on how the flag starts out.
    con->shiftFlags() &= static_cast<uint16_t>(~SHIFT_FLAG_NUM_LOCK);
    pty.type("\x1bOs\x1bOw\x1bOn\x1bOM");
    EXPECT_EQ(con->readKey(), 0x5100);
    EXPECT_EQ(con->readKey(), 0x4700);
    EXPECT_EQ(con->readKey(), 0x5300);
    EXPECT_EQ(con->readKey(), 0x1C0D);
    con->shiftFlags() |= SHIFT_FLAG_NUM_LOCK;
    pty.type("\x1bOs\x1bOw\x1bOn");
    // The scan code stays the same and the character fills the low byte: 0x5100 becomes 0x5133,
    // with 0x33 for '3'.
    EXPECT_EQ(con->readKey(), 0x5133);
    EXPECT_EQ(con->readKey(), 0x4737);
    EXPECT_EQ(con->readKey(), 0x532E);
}

TEST_F(TerminalConsoleTest, LoneEscIsEscAfterTheWait) {
    // ESC also begins the longer sequences, so it counts as a key only once nothing has followed
    // it. A delay of 0 has to give the key as well.
    for (int delayMs : {0, 30}) {
        TerminalOptions options;
        options.escDelayMs = delayMs;
        open(options);
        pty.type("\x1b");
        EXPECT_EQ(con->readKey(), 0x011B) << "delay " << delayMs;
        con.reset();
    }
}

TEST_F(TerminalConsoleTest, MouseReportsFeedTheDriver) {
    open();
    // Press, release, press at column 18, row 4, counted from 1. That leaves the button down with
    // two presses counted and three events to take.
    pty.type("\x1b[<0;18;4M\x1b[<0;18;4m\x1b[<0;18;4M");
    con->idle(1000);
    const MouseButtonsAndPosition now = con->mouse().state();
    EXPECT_EQ(now.buttons, 1);
    EXPECT_EQ(now.x, 17 * 8);
    EXPECT_EQ(now.y, 3 * 8);
    EXPECT_EQ(con->mouse().pressInfo(MOUSE_LEFT).count, 2);
    EXPECT_EQ(con->takeMouseEvents().size(), 3u);
    EXPECT_FALSE(con->keyWaiting()) << "mouse reports are no keys";
}

TEST_F(TerminalConsoleTest, ScreenIsDrawnWhenTheProgramWaits) {
    open();
    TerminalModel model;
    // Takes out what entering wrote, so that later drains hold only what each step adds.
    model.feed(pty.drain());
    put(2, 3, "Hello", 0x1E);
    con->idle(0);
    model.feed(pty.drain());
    EXPECT_EQ(model.text(2, 3, 5), "Hello");
    EXPECT_EQ(model.cells[2][3].style.fg, 93);
    EXPECT_EQ(model.cells[2][3].style.bg, 44);
    con->idle(0);
    EXPECT_EQ(pty.drain(), "") << "an unchanged screen sends nothing";

    // The pointer, once shown, shows on the cell under it.
    int buttons = 0;
    con->mouse().reset(&buttons);
    con->mouse().show();
    // Motion without a button to column 4, row 3 from 1, which is the cell of the 'H' at row 2,
    // column 3.
    pty.type("\x1b[<35;4;3M");
    con->idle(1000);
    // A second pass lets the console draw with the position it took in during the first.
    con->idle(0);
    model.feed(pty.drain());
    EXPECT_EQ(model.text(2, 3, 1), "H");
    // The low three bits are 1, blue, which is colour 4 in SGR order, so 34 is expected in place
    // of the 93 seen before.
    EXPECT_EQ(model.cells[2][3].style.fg, 30 + ansiColour((0x1E ^ 0x77) & 7))
        << "attribute 0x1E under 0x77 xor";
}

TEST_F(TerminalConsoleTest, HardwareCursorFollowsTheConsole) {
    open();
    TerminalModel model;
    model.feed(pty.drain());
    // Takes the row first, then the column.
    con->setCursor(10, 20);
    con->setCursorShape(CursorShape::underline);
    con->idle(0);
    model.feed(pty.drain());
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.row, 10);
    EXPECT_EQ(model.column, 20);
    con->setCursorShape(CursorShape::hidden);
    con->idle(0);
    model.feed(pty.drain());
    EXPECT_FALSE(model.cursorVisible);
}

TEST_F(TerminalConsoleTest, TooSmallTerminalShowsTheNoticeAndGoesOnWhenLarger) {
    open();
    pty.drain();
    // One row short of the 25 the screen needs.
    pty.setSize(24, 80);
    put(0, 0, "Frame", 0x07);
    // The console stays in idle while the notice is up, so it runs on a thread of its own and this
    // one plays the user.
    std::thread program([&] { con->idle(0); });
    std::string notice;
    // Waits for the end of the notice, so the lines checked below have already arrived.
    const bool shown = pty.readUntil("other keys are ignored.", notice);
    EXPECT_NE(notice.find("This one is 80 x 24."), std::string::npos) << notice;
    EXPECT_NE(notice.find("80 x 25"), std::string::npos);
    EXPECT_NE(notice.find("Esc or Ctrl-C ends Kordane"), std::string::npos) << notice;
    pty.type("x\x1b[<0;3;3M");  // typed and clicked at the notice: dropped
    pty.setSize(30, 100);
    // Raised by hand, so the test does not rely on the resize itself to deliver the signal to this
    // process.
    std::raise(SIGWINCH);
    program.join();
    // Asserted only after the join: returning with the thread still joinable would end the whole
    // test program.
    ASSERT_TRUE(shown) << notice;
    // An empty model, so "Frame" can only come from bytes sent since the notice was read.
    TerminalModel model;
    model.feed(pty.drain());
    EXPECT_EQ(model.text(0, 0, 5), "Frame") << "the screen is drawn again";
    // Gives the console time to take in anything still pending before the checks that nothing was
    // kept.
    con->idle(100);
    EXPECT_FALSE(con->keyWaiting()) << "a key typed at the notice never runs unseen";
    EXPECT_EQ(con->mouse().pressInfo(MOUSE_LEFT).count, 0);
}

// At the notice Esc and Ctrl-C end the program, from the wait it is in.
TEST_F(TerminalConsoleTest, EscOrCtrlCAtTheSizeNoticeEndsTheProgram) {
    for (const char* key : {"\x1b", "\x03"}) {
        open();
        pty.drain();
        pty.setSize(24, 80);
        // Written by the other thread and read only after join, which orders the two.
        bool ended = false;
        std::thread program([&] {
            try {
                // The exception has to be caught inside this thread; one that left the thread's
                // function would call std::terminate.
                con->idle(-1);
            } catch (const EndedAtSizeNotice&) {
                ended = true;
            }
        });
        std::string notice;
        // An EXPECT and not an ASSERT, so that the key is still typed and the thread joined when
        // the notice is missing.
        EXPECT_TRUE(pty.readUntil("other keys are ignored.", notice)) << notice;
        pty.type(key);
        program.join();
        EXPECT_TRUE(ended) << int(key[0]);
        // Large enough again before the next round opens its console.
        pty.setSize(25, 80);
        con.reset();
    }
}

TEST_F(TerminalConsoleTest, OneBellForEachBeepOfTwoTones) {
    open();
    pty.drain();
    // The two tones follow each other at once and count as one beep, so four tones in this test
    // give two bells.
    con->tone(472, 1);
    con->tone(235, 1);
    TerminalModel model;
    model.feed(pty.drain());
    EXPECT_EQ(model.bells, 1);
    con->tone(353, 1);
    con->tone(177, 1);
    model.feed(pty.drain());
    // The model adds up over both feeds, so 2 is the total and not the count of the second beep.
    EXPECT_EQ(model.bells, 2) << "a second beep right after the first rings again";
}

TEST_F(TerminalConsoleTest, LinuxConsolePlaysEachToneAtItsPitch) {
    TerminalOptions options;
    options.linuxConsole = true;
    open(options);
    pty.drain();
    // Each tone sets the bell's pitch (10) and duration (11) before it rings, which makes four
    // settings for two tones.
    con->tone(472, 10);
    con->tone(235, 10);
    TerminalModel model;
    model.feed(pty.drain());
    EXPECT_EQ(model.bells, 2);
    ASSERT_EQ(model.bellSettings.size(), 4u);
    EXPECT_EQ(model.bellSettings[0], "10;472");
    EXPECT_EQ(model.bellSettings[1], "11;100");
    EXPECT_EQ(model.bellSettings[2], "10;235");
    con.reset();
    // Without a value these sequences put pitch and duration back to the console's defaults.
    EXPECT_NE(pty.drain().find("\x1b[10]\x1b[11]"), std::string::npos)
        << "the bell's own pitch back on leaving";
}

TEST_F(TerminalConsoleTest, DelayKeepsTakingInput) {
    open();
    pty.type("ab");
    // Both keys are typed before the delay starts. They must be waiting after it, in the order
    // typed.
    con->delay(1);
    EXPECT_TRUE(con->keyWaiting());
    EXPECT_EQ(con->readKey(), 0x1E61);
    EXPECT_EQ(con->readKey(), 0x3062);
}

TEST_F(TerminalConsoleTest, MonochromeDisplayForMonoMode) {
    TerminalOptions options;
    options.colourMode = ColourMode::mono;
    open(options);
    EXPECT_EQ(con->displayType(), DisplayType::monochrome);
    EXPECT_EQ(con->videoSegment(), VIDEO_SEGMENT_MONO);
    con.reset();
    open();
    EXPECT_EQ(con->displayType(), DisplayType::colour);
}

TEST_F(TerminalConsoleTest, ClockGivesAPlausibleDate) {
    open();
    // The values come from the real clock, so only their ranges can be checked.
    const CalendarDate today = con->date();
    const TimeOfDay now = con->timeOfDay();
    EXPECT_GE(today.year, 2024);
    EXPECT_TRUE(today.month >= 1 && today.month <= 12);
    EXPECT_TRUE(today.day >= 1 && today.day <= 31);
    EXPECT_LE(today.weekday, 6);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.hundredths, 99);
}

TEST_F(TerminalConsoleTest, LostTerminalEndsTheWait) {
    open();
    pty.hangUp();
    // The wait has to end by the exception rather than by its time running out.
    EXPECT_THROW(con->idle(5000), TerminalLost);
}

// True for a signal whose default action ends the program and that a handler can catch:
// every one but those that are ignored or stop it by default, the two nothing can catch
// and the two the C library keeps below SIGRTMIN for itself.
bool endsTheProgramByDefault(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:
        case SIGCHLD:
        case SIGCONT:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGURG:
        case SIGWINCH: return false;
        default: return sig < 32 || sig >= SIGRTMIN;
    }
}

// Each way out of a program, in a child process on the pseudo-terminal: the terminal
// ends up out of raw mode with the leave sequence written. The signals are every one whose
// default ends the program, sent as kill sends them.
TEST_F(TerminalConsoleTest, EveryWayOutGivesTheTerminalBack) {
    struct Way {
        std::string name;
        std::function<void()> leave;
    };
    std::vector<Way> ways = {
        {"exit", [] { std::exit(3); }},
        {"abort", [] { std::abort(); }},
#if !defined(__SANITIZE_ADDRESS__)
        {"a real fault",
         [] {
             volatile uintptr_t nowhere = 16;
             *reinterpret_cast<volatile int*>(nowhere) = 1;
         }},
#endif
    };
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer its own handler takes these faults and reports them.
        if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE) continue;
#endif
        if (endsTheProgramByDefault(sig))
            ways.push_back({std::string("signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")",
                            [sig] { std::raise(sig); }});
    }
    // Each way starts from the terminal as it was found, whatever the way before it left.
    const int terminal = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    termios found{};
    ASSERT_EQ(tcgetattr(terminal, &found), 0);
    for (const Way& way : ways) {
        tcsetattr(terminal, TCSANOW, &found);
        pty.drain();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Whatever the test runner ignores, the child starts with the default actions.
            for (int sig = 1; sig <= SIGRTMAX; ++sig)
                if (endsTheProgramByDefault(sig)) signal(sig, SIG_DFL);
            alarm(10);  // ends the child should anything hang
            Tty own;
            if (!own.open(pty.path().c_str())) _exit(99);
            TerminalConsole console(own, TerminalOptions{});
            way.leave();
            _exit(98);  // not reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool ended = WIFSIGNALED(status) ||
                           (WIFEXITED(status) && WEXITSTATUS(status) != 98 && WEXITSTATUS(status) != 99);
        EXPECT_TRUE(ended) << way.name << " status " << status;
        const std::string written = pty.drain();
        EXPECT_NE(written.find(ENTER), std::string::npos) << way.name;
        EXPECT_TRUE(written.ends_with(LEAVE_END)) << way.name;
        EXPECT_FALSE(pty.rawMode()) << way.name;
    }
    ::close(terminal);
}

// A signal the program was started ignoring (nohup ignores SIGHUP) stays ignored.
TEST_F(TerminalConsoleTest, IgnoredHangUpStaysIgnored) {
    pty.drain();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        // Set before the console is built, so that it finds the signal already ignored, as under
        // nohup.
        signal(SIGHUP, SIG_IGN);
        Tty own;
        if (!own.open(pty.path().c_str())) _exit(99);
        {
            // The inner block destroys the console before _exit, which would skip its destructor
            // and leave the terminal in raw mode.
            TerminalConsole console(own, TerminalOptions{});
            std::raise(SIGHUP);
        }
        _exit(7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // 7 shows that the child ran on past the raise.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    EXPECT_TRUE(pty.drain().ends_with(LEAVE_END));
    EXPECT_FALSE(pty.rawMode());
}

// A stop (kill -TSTP) gives the terminal back while stopped and takes it again on the
// way on.
TEST_F(TerminalConsoleTest, StopAndContinueLeaveAndEnterAgain) {
    pty.drain();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A group of its own with its parent outside: a stop is never discarded as it is
        // in an orphaned group. The alarm ends the child should anything hang.
        setpgid(0, 0);
        alarm(10);
        Tty own;
        if (!own.open(pty.path().c_str())) _exit(99);
        TerminalConsole console(own, TerminalOptions{});
        // The child stops inside this call and returns from it once SIGCONT arrives.
        std::raise(SIGTSTP);
        std::exit(0);  // continued: the normal end
    }
    int status = 0;
    // WUNTRACED makes waitpid report a stopped child as well; without it the wait would go on
    // until the child ended.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    // Drained while the child is stopped, so the second drain holds only what was written after
    // SIGCONT: first the enter sequence again, then the leave sequence of the normal end.
    std::string written = pty.drain();
    EXPECT_TRUE(written.ends_with(LEAVE_END)) << "left before stopping";
    EXPECT_FALSE(pty.rawMode());
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    written = pty.drain();
    const size_t entered = written.find(ENTER);
    EXPECT_NE(entered, std::string::npos) << "entered again when continued";
    EXPECT_TRUE(written.ends_with(LEAVE_END));
    EXPECT_FALSE(pty.rawMode());
}

}  // namespace
}  // namespace kd
