// The session harness driving small programs of its own: scripted keys and mouse events,
// the exact moments of waiting, the virtual clock, and ending while the program waits.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "support/session.h"

namespace kd::test {
namespace {

// Writes text into row 0 onwards from column in attribute 0x07.
void putText(int row, int column, const char* text) {
    // Text that reaches the right edge is cut there and does not run on into the next row.
    for (; *text && column < SCREEN_COLUMNS; ++text, ++column) {
        // A cell is two bytes, the character and then its attribute, so row 5, column 0 starts at
        // byte (5 * 80 + 0) * 2 = 800.
        console().video()[(row * SCREEN_COLUMNS + column) * 2] = static_cast<uint8_t>(*text);
        console().video()[(row * SCREEN_COLUMNS + column) * 2 + 1] = 0x07;
    }
}

// A key echo: each key's word in hex on row 1, its character at row 2 in the next column,
// attribute 0x1F there; Esc ends with code 7.
int keyEcho() {
    // Written before the first wait, so it is on the screen by the time start() returns.
    putText(0, 0, "READY");
    for (int column = 0;; ++column) {
        const uint16_t key = console().readKey();
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", key);
        // Drawn at the same place for each key, so row 1 shows only the latest word, while row 2
        // gains a column a key.
        putText(1, 0, hex);
        // The low byte of the word is the character; it is 0 for a key without one, such as Alt-A
        // (1E00).
        console().video()[(2 * SCREEN_COLUMNS + column) * 2] = static_cast<uint8_t>(key & 0xFF);
        console().video()[(2 * SCREEN_COLUMNS + column) * 2 + 1] = 0x1F;
        // Tested after the echo, so Esc is shown as well before the program ends.
        if (key == 0x011B) return 7;
    }
}

// Options with only the program set. A test that needs another display, mouse or directory changes
// the result before it makes the Session from it.
SessionOptions run(std::function<int()> program) {
    SessionOptions options;
    options.program = std::move(program);
    return options;
}

// The screen is read straight after each step, which relies on start() and press() returning only
// once the program has come to rest in its next wait or has ended.
TEST(Session, ScriptedKeysDriveAKeyLoop) {
    Session s(run(keyEcho));
    s.start();
    EXPECT_SCREEN_TEXT(s, 0, 0, "READY");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);

    struct Step {
        const char* key;
        const char* word;
    };
    // The high byte is the scan code and the low byte the character: v is 2F and 76, Ctrl-X is 2D
    // and the control code 18.
    const Step steps[] = {
        {"v", "2F76"}, {"Alt-A", "1E00"}, {"F10", "4400"}, {"Ctrl-X", "2D18"}, {"Enter", "1C0D"}};
    for (const Step& step : steps) {
        s.press(step.key);
        EXPECT_SCREEN_TEXT(s, 1, 0, step.word) << "after " << step.key;
    }
    // Two keys are sent. Row 1 keeps the second, é, which is 0x82 in code page 437 and here comes
    // with scan code 0.
    s.type("Hé");
    EXPECT_SCREEN_TEXT(s, 1, 0, "0082");
    EXPECT_SCREEN_TEXT(s, 2, 0, "v");
    EXPECT_EQ(s.charAt(2, 1), 0x00);  // Alt-A has no character
    // The five steps filled columns 0 to 4, so H is at column 5 and é at column 6.
    EXPECT_EQ(s.text(2, 5, 2), "Hé");
    EXPECT_SCREEN_ATTR(s, 2, 6, 0x1F);
    // Column 7 belongs to the next key, which has not come, so its attribute is still untouched.
    EXPECT_SCREEN_ATTR(s, 2, 7, 0x00);
    EXPECT_TRUE(s.running());

    s.press("Esc");
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.exitCode(), 7);
}

TEST(Session, EachKeyIsTakenAtItsOwnWait) {
    // Atomic because the program counts on its own thread while the test reads the value from
    // another.
    std::atomic<int> waits{0};
    Session s(run([&] {
        for (;;) {
            ++waits;
            const uint16_t key = console().readKey();
            putText(3, 0, (key & 0xFF) == 'a' ? "A" : "B");
        }
        // Not reached, but it gives the lambda the int result that std::function<int()> needs.
        return 0;
    }));
    s.start();
    // Taken after the first wait has begun, so the difference below counts only the waits that the
    // two keys lead to.
    const long parked = s.console().parkCount();
    EXPECT_EQ(waits, 1);
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 3, 0, "A");
    s.press("b");
    EXPECT_SCREEN_TEXT(s, 3, 0, "B");
    // One wait before a, one before b and the one the program is in now.
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(s.console().parkCount(), parked + 2);  // one wait a key, no spinning
}

TEST(Session, UnknownKeyNameFailsTheTestAndSendsNothing) {
    Session s(run(keyEcho));
    s.start();
    // The macro catches the failure that press() reports and checks its text, so this test itself
    // still passes.
    EXPECT_NONFATAL_FAILURE(s.press("Hyper-Q"), "no key is called \"Hyper-Q\"");
    // keyEcho writes a word here for whatever key it gets, so blanks show that none arrived.
    EXPECT_SCREEN_TEXT(s, 1, 0, "    ");
}

// Shows the mouse state: row 5 the pointer cell and buttons held, row 6 the presses seen.
int mouseEcho() {
    MouseDriver& mouse = console().mouse();
    int buttons = 0;
    mouse.reset(&buttons);
    mouse.show();
    int leftPresses = 0, rightPresses = 0;
    for (;;) {
        const MouseButtonsAndPosition state = mouse.state();
        // The counts are summed over the passes because the driver reports only the presses since
        // the last query for that button.
        leftPresses += mouse.pressInfo(MOUSE_LEFT).count;
        rightPresses += mouse.pressInfo(MOUSE_RIGHT).count;
        char line[40];
        // The driver gives the position in pixels, 8 to a cell: y 96 and x 320 are shown as 12,40.
        std::snprintf(line, sizeof line, "%02d,%02d b%d", state.y / 8, state.x / 8, state.buttons);
        putText(5, 0, line);
        std::snprintf(line, sizeof line, "L%d R%d", leftPresses, rightPresses);
        putText(6, 0, line);
        // keyWaiting() is asked first because readKey() would block and mouse events would no
        // longer be shown. Keys other than Esc are taken and dropped.
        if (console().keyWaiting() && console().readKey() == 0x011B) return 0;
        // Waits without a limit for the next event; without it the loop would poll without pause.
        console().idle(-1);
    }
}

TEST(Session, MouseMovesPressesAndReleasesAtACell) {
    Session s(run(mouseEcho));
    s.start();
    EXPECT_SCREEN_TEXT(s, 5, 0, "12,40 b0");  // centred by the reset
    s.mouseMove(3, 17);
    EXPECT_SCREEN_TEXT(s, 5, 0, "03,17 b0");
    s.mouseDown(4, 20);
    EXPECT_SCREEN_TEXT(s, 5, 0, "04,20 b1");  // the program saw the button held
    EXPECT_SCREEN_TEXT(s, 6, 0, "L1 R0");
    s.mouseUp(4, 21);
    EXPECT_SCREEN_TEXT(s, 5, 0, "04,21 b0");
    s.click(10, 30);
    // The click brings a press and a release, and the press is counted on top of the one from
    // mouseDown.
    EXPECT_SCREEN_TEXT(s, 6, 0, "L2 R0");
    s.rightClick(11, 31);
    // The button is up again by the time the program rests, so only the count in row 6 tells of
    // the right click.
    EXPECT_SCREEN_TEXT(s, 5, 0, "11,31 b0");
    EXPECT_SCREEN_TEXT(s, 6, 0, "L2 R1");
    s.press("Esc");
    EXPECT_TRUE(s.finished());
}

// waitKeyOrClick's shape: returns as soon as a button is down, then waits for the release.
TEST(Session, AClickIsSeenHeldBeforeItIsReleased) {
    Session s(run([] {
        MouseDriver& mouse = console().mouse();
        mouse.reset(nullptr);
        while (!mouse.state().buttons) console().idle(-1);
        putText(0, 0, "DOWN");
        while (mouse.state().buttons) console().idle(-1);
        putText(0, 0, "UP  ");
        console().readKey();
        return 0;
    }));
    s.start();
    EXPECT_SCREEN_TEXT(s, 0, 0, "    ");
    // The press alone has to end the first loop and leave the program in the second, so that DOWN
    // can be seen before the release.
    s.mouseDown(2, 2);
    EXPECT_SCREEN_TEXT(s, 0, 0, "DOWN");
    s.mouseUp(2, 2);
    EXPECT_SCREEN_TEXT(s, 0, 0, "UP  ");
}

TEST(Session, TheShownScreenHasTheTextPointerOverItsCell) {
    Session s(run([] {
        MouseDriver& mouse = console().mouse();
        mouse.reset(nullptr);
        putText(4, 0, "ABCDEFGH");
        // The screen mask 0x0000 clears the whole cell and the cursor mask 0x4FDB is then put in,
        // so the pointer looks the same over any character.
        mouse.setTextPointer(0x0000, 0x4FDB);
        mouse.show();
        console().readKey();
        mouse.hide();
        console().readKey();
        return 0;
    }));
    s.start();
    s.mouseMove(4, 2);
    EXPECT_EQ(s.shownCell(4, 2), 0x4FDB);
    // The neighbouring cell is unchanged: attribute 07 and D, which is 0x44.
    EXPECT_EQ(s.shownCell(4, 3), 0x0744);
    EXPECT_EQ(s.charAt(4, 2), 'C');  // video memory keeps the character under the pointer
    s.press("a");
    EXPECT_EQ(s.shownCell(4, 2), 0x0743);  // hidden
}

TEST(Session, MouseAbsentSessionHasNoDriver) {
    SessionOptions options = run([] {
        int buttons = 0;
        putText(0, 0, console().mouse().reset(&buttons) ? "MOUSE" : "NONE ");
        console().readKey();
        return 0;
    });
    // Set before the Session is made, since the options are moved into it.
    options.mouse = MouseHardware::absent;
    options.display = DisplayType::monochrome;
    Session s(std::move(options));
    s.start();
    EXPECT_SCREEN_TEXT(s, 0, 0, "NONE ");
    EXPECT_EQ(s.console().videoSegment(), VIDEO_SEGMENT_MONO);
}

TEST(Session, DelaysSkipAheadOnTheVirtualClock) {
    Session s(run([] {
        const TimeOfDay before = console().timeOfDay();
        // The argument is in hundredths of a second, so 500 is five seconds.
        console().delay(500);
        const TimeOfDay after = console().timeOfDay();
        char line[40];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d.%02d %02d:%02d:%02d.%02d", before.hour,
                      before.minute, before.second, before.hundredths, after.hour, after.minute, after.second,
                      after.hundredths);
        putText(0, 0, line);
        console().readKey();
        return 0;
    }));
    // Set before the start so that the program's first reading has it. Five seconds on from
    // 08:59:58 also carries into the minute and the hour.
    s.setTime({8, 59, 58, 0});
    s.start();  // the five seconds pass at once: no park, no sleep
    EXPECT_SCREEN_TEXT(s, 0, 0, "08:59:58.00 09:00:03.00");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
}

// Waits for a key or for 90 hundredths by the time of day, as a notice that closes itself.
int selfClosingNotice() {
    // The other texts put here are padded to the same six characters, so nothing of this one is
    // left behind them.
    putText(0, 0, "NOTICE");
    const TimeOfDay start = console().timeOfDay();
    const int startHundredths =
        ((start.hour * 60 + start.minute) * 60 + start.second) * 100 + start.hundredths;
    for (;;) {
        // The key is looked for before the time, so a key that is there when the limit is reached
        // still counts as a key.
        if (console().keyWaiting()) {
            console().readKey();
            putText(0, 0, "KEY   ");
            break;
        }
        const TimeOfDay now = console().timeOfDay();
        const int elapsed =
            ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths - startHundredths;
        // The time is read again on each pass, so an idle() that returns early only leads to a
        // shorter one.
        if (elapsed >= 90) {
            putText(0, 0, "CLOSED");
            break;
        }
        // The remainder is in hundredths and idle() takes milliseconds: with 50 gone, 40 remain
        // and the wait is 400.
        console().idle((90 - elapsed) * 10);
    }
    // Keeps the program running in a plain wait for input, so the tests can read the screen and
    // the kind of wait.
    console().readKey();
    return 0;
}

TEST(Session, AWaitWithATimeLimitParksUntilTheClockIsMoved) {
    Session s(run(selfClosingNotice));
    s.start();
    EXPECT_SCREEN_TEXT(s, 0, 0, "NOTICE");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::timeout);
    s.advanceClock(50);
    EXPECT_SCREEN_TEXT(s, 0, 0, "NOTICE");  // not yet
    // 50 and 40 make exactly 90, which is enough because the limit is tested with >=.
    s.advanceClock(40);
    EXPECT_SCREEN_TEXT(s, 0, 0, "CLOSED");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
}

TEST(Session, ExpiringTheTimeLimitEndsTheWait) {
    Session s(run(selfClosingNotice));
    s.start();
    s.expireTimeout();
    EXPECT_SCREEN_TEXT(s, 0, 0, "CLOSED");
    // The session's clock starts at 10:00, an hour being 360,000 hundredths, and expiring the
    // limit moves it by exactly the 90 of the notice.
    EXPECT_EQ(s.console().clock().hundredthsSinceMidnight(), 10 * 360000 + 90);
    s.expireTimeout();  // a wait without a time limit stays as it is
    EXPECT_EQ(s.console().clock().hundredthsSinceMidnight(), 10 * 360000 + 90);
}

TEST(Session, AKeyEndsAWaitWithATimeLimit) {
    Session s(run(selfClosingNotice));
    s.start();
    s.press("x");
    EXPECT_SCREEN_TEXT(s, 0, 0, "KEY   ");
}

TEST(Session, TonesAreRecorded) {
    Session s(run([] {
        console().tone(472, 10);
        console().tone(235, 10);
        console().readKey();
        console().tone(353, 10);
        console().readKey();
        return 0;
    }));
    s.start();
    const std::vector<HeadlessTone> done = {{472, 10}, {235, 10}};
    EXPECT_EQ(s.tones(), done);
    // Cleared between steps so that each check sees only the tones made since the last one.
    s.clearTones();
    s.press("a");
    const std::vector<HeadlessTone> error = {{353, 10}};
    EXPECT_EQ(s.tones(), error);
    s.clearTones();
    s.press("a");
    EXPECT_TRUE(s.tones().empty());
}

// Counts how often it is destroyed; the program thread's unwinding must run it.
struct Guard {
    // Points at a counter of the test, which has to be declared before the Session so that it
    // outlives the program's unwinding.
    std::atomic<int>* destroyed;
    ~Guard() { ++*destroyed; }
};

TEST(Session, EndingWhileTheProgramWaitsUnwindsIt) {
    std::atomic<int> destroyed{0};
    std::atomic<bool> returned{false};
    {
        // The inner block ends the session while the program still waits, so the counters can be
        // checked after its destructor has run.
        Session s(run([&] {
            Guard guard{&destroyed};
            auto buffer = std::make_unique<char[]>(4096);  // freed by the unwinding too
            buffer[0] = 1;
            // Nothing in this loop leaves it, so the guard can be destroyed only by an exception
            // thrown out of the wait.
            for (;;) console().readKey();
            returned = true;
            return 0;
        }));
        s.start();
        EXPECT_TRUE(s.running());
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(returned);
}

TEST(Session, EndingInEveryKindOfWaitUnwinds) {
    // The first three wait inside the console; the last two only poll, and have to be stopped by
    // the guard against endless polling.
    const std::function<void()> waits[] = {
        [] { console().idle(-1); },
        [] { console().idle(1000); },
        [] { console().readKey(); },
        [] {
            while (!console().keyWaiting()) {}
        },
        [] {
            while (!console().mouse().state().buttons) {}
        },
    };
    for (const auto& wait : waits) {
        std::atomic<int> destroyed{0};
        {
            Session s(run([&] {
                Guard guard{&destroyed};
                // Starts the same wait again should it return, so the program cannot end by
                // itself.
                for (;;) wait();
                return 0;
            }));
            s.start();
            EXPECT_TRUE(s.running());
        }
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(Session, ABusyPollingProgramCannotHangTheHarness) {
    Session s(run([] {
        putText(0, 0, "SPIN");
        while (!console().keyWaiting()) {}
        console().readKey();
        putText(0, 0, "GOT ");
        while (!console().mouse().state().buttons) {}
        putText(0, 0, "CLIK");
        console().readKey();
        return 0;
    }));
    s.start();
    // The loop never calls a waiting function, so start() can return only because the console
    // notices the fruitless polling and parks the program.
    EXPECT_EQ(s.waitingIn(), HeadlessWait::polling);
    EXPECT_SCREEN_TEXT(s, 0, 0, "SPIN");
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 0, 0, "GOT ");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::polling);
    s.mouseDown(1, 1);
    EXPECT_SCREEN_TEXT(s, 0, 0, "CLIK");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
}

// A button held repeats an action with a pause between, as scrolling with the mouse does.
int repeatWhileHeld() {
    MouseDriver& mouse = console().mouse();
    mouse.reset(nullptr);
    while (!mouse.state().buttons) console().idle(-1);
    int repeats = 0;
    while (mouse.state().buttons) {
        char line[16];
        std::snprintf(line, sizeof line, "%02d", ++repeats);
        putText(0, 0, line);
        // With the button held this pause parks the program instead of passing at once, which lets
        // a test count the repeats.
        console().delay(4);
    }
    putText(0, 0, "UP");
    console().readKey();
    return 0;
}

TEST(Session, EachStepWhileAButtonIsHeldIsOneRepeat) {
    Session s(run(repeatWhileHeld));
    s.start();
    const int64_t start = s.console().clock().hundredthsSinceMidnight();
    s.mouseDown(5, 5);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::delay);
    EXPECT_SCREEN_TEXT(s, 0, 0, "01");
    // Completes the first pause of 4 hundredths, so the loop finds the button still down and
    // counts 02.
    s.advanceClock(4);  // held for one more pause
    EXPECT_SCREEN_TEXT(s, 0, 0, "02");
    EXPECT_EQ(s.console().clock().hundredthsSinceMidnight(), start + 4);
    s.expireTimeout();
    EXPECT_SCREEN_TEXT(s, 0, 0, "03");
    s.mouseUp(5, 5);  // the pause under way completes, then the release is seen
    EXPECT_SCREEN_TEXT(s, 0, 0, "UP");
    // Three pauses of 4 hundredths: one by advanceClock, one by expireTimeout and one completed by
    // the release.
    EXPECT_EQ(s.console().clock().hundredthsSinceMidnight(), start + 12);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
}

TEST(Session, AClickWhereAHeldButtonRepeatsActsOnce) {
    Session s(run(repeatWhileHeld));
    s.start();
    s.click(5, 5);
    EXPECT_SCREEN_TEXT(s, 0, 0, "UP");
    s.clearTones();
}

TEST(Session, ALoopOfDelaysWithoutInputIsCaught) {
    // With no button held each delay passes at once on the virtual clock, so this loop never parks
    // in a delay and has to be caught as polling.
    Session s(run([] {
        putText(0, 0, "WAIT");
        while (!console().keyWaiting()) console().delay(1);
        putText(0, 0, "KEY ");
        console().readKey();
        // The first call takes the key that ended the loop; this one keeps the program waiting
        // while the screen is checked.
        console().readKey();
        return 0;
    }));
    s.start();
    EXPECT_EQ(s.waitingIn(), HeadlessWait::polling);
    s.press("a");
    EXPECT_SCREEN_TEXT(s, 0, 0, "KEY ");
}

TEST(Session, ALoopThatIdlesWithoutTakingItsKeysIsCaught) {
    Session s(run([] {
        // Only looks and does not take the key, so the result is of no use here.
        console().keyWaiting();
        for (;;) console().idle(-1);  // the key stays queued; idle has nothing to wait for
        return 0;
    }));
    s.pressKey('q');  // queued before the start: typed ahead
    s.start();
    EXPECT_EQ(s.waitingIn(), HeadlessWait::polling);
}

TEST(Session, AProgramThatFailsIsReported) {
    // The whole life of the session is inside the checked statement, so a failure reported at any
    // point of it is caught.
    const auto failing = [] {
        // The result type is written out because a body that only throws would be deduced as void,
        // which std::function<int()> does not accept.
        Session s(run([]() -> int {
            putText(0, 0, "BOOM");
            throw std::runtime_error("disk on fire");
        }));
        s.start();
    };
    EXPECT_NONFATAL_FAILURE(failing(), "disk on fire");
}

TEST(Session, TheTemporaryDirectoryIsFreshAndRemoved) {
    std::filesystem::path kept;
    {
        Session s(run([] { return 0; }));
        kept = s.directory();
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        EXPECT_TRUE(std::filesystem::is_empty(kept));
        std::ofstream(kept / "note.txt") << "hello";
        // With a file and a subdirectory inside, the removal has to take the contents too.
        std::filesystem::create_directory(kept / "sub");
        s.start();
        // The program returns without ever waiting, so start() must also come back when the
        // program ends.
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.exitCode(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(Session, AGivenDirectoryIsEnteredAndKept) {
    const std::filesystem::path given = makeTestDirectory("kordane-session-given");
    std::filesystem::path entered;
    int resets = 0;
    {
        SessionOptions options = run([] { return 0; });
        options.directory = given;
        options.enterDirectory = [&](const std::filesystem::path& dir) { entered = dir; };
        options.reset = [&] { ++resets; };
        Session s(std::move(options));
        // Checked before start(): making the Session is enough to enter the directory and run the
        // reset.
        EXPECT_EQ(entered, given);
        EXPECT_EQ(resets, 1);
        s.start();
    }
    EXPECT_TRUE(std::filesystem::is_directory(given));
    // The session leaves a directory it was given, so the test removes it.
    std::filesystem::remove_all(given);
}

TEST(Session, DumpShowsTheScreenAttributesAndState) {
    Session s(run([] {
        putText(3, 10, "HELLO");
        // Changes the attribute of the first L only, which splits the word into the runs 10-11, 12
        // and 13-14 in the dump.
        console().video()[(3 * SCREEN_COLUMNS + 12) * 2 + 1] = 0x4E;
        // Character 0x01 is ☺ in code page 437, so the dump has to turn screen bytes into UTF-8.
        console().video()[(4 * SCREEN_COLUMNS) * 2] = 0x01;
        console().setCursor(7, 9);
        console().readKey();
        return 0;
    }));
    s.start();
    const std::string dump = s.dump();
    EXPECT_NE(dump.find("03 |          HELLO"), std::string::npos) << dump;
    EXPECT_NE(dump.find("04 |☺ "), std::string::npos) << dump;
    EXPECT_NE(dump.find("03 00:0-9 07:10-11 4E:12 07:13-14 00:15-79"), std::string::npos) << dump;
    EXPECT_NE(dump.find("cursor: row 7, column 9"), std::string::npos) << dump;
    EXPECT_NE(dump.find("waiting for input"), std::string::npos) << dump;
    EXPECT_NE(dump.find("2024-06-03 10:00:00.00"), std::string::npos) << dump;
}

TEST(Session, ScreenTextFailureCarriesTheDump) {
    Session s(run([] {
        putText(0, 0, "ONE");
        console().readKey();
        return 0;
    }));
    s.start();
    EXPECT_NONFATAL_FAILURE(EXPECT_SCREEN_TEXT(s, 0, 0, "TWO"), "00 |ONE");
    // Only columns 78 and 79 are left in the row, so two of the five cells come back.
    EXPECT_EQ(s.text(0, 78, 5), "  ");  // clipped at the row's end
    // Counts characters and not bytes: 1, 2 and 3 bytes of UTF-8 make 6 bytes but 3 cells.
    EXPECT_EQ(utf8Cells("Hé☺"), 3);
}

TEST(Session, FailuresNameTheWait) {
    // The wait is printed in words in the failure message, not as a bare number.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(HeadlessWait::input, HeadlessWait::polling), "polling without waiting");
}

}  // namespace
}  // namespace kd::test
