// A device that stops taking bytes part-way: a file on a small tmpfs that fills up, and a
// FIFO whose reader stops reading. The print-error dialog's C goes on from where the write
// stopped once there is room again; Esc ends the run as a printer that is not ready. While
// a busy device holds a write, Esc and its dialog answer as between bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "format/output_sink.h"
#include "print_session.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

constexpr int FIRST_FILE = 2;
constexpr const char* PRINT_ERROR_TEXT = "Print Error!  [C]ontinue    [Esc] ";

class FullDeviceSession : public PrintSession {
protected:
    void SetUp() override {
        PrintSession::SetUp();
        small = root / "small";
        fs::create_directories(small);
        std::string why;
        if (runProgram({"mount", "-t", "tmpfs", "-o", "size=128k", "tmpfs", small.string()}, {}, &why) != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here: " << why;
        mounted = true;
        // Most of the room is taken, so the print runs out of it part-way.
        std::ofstream(small / "ballast", std::ios::binary) << std::string(100 * 1024, 'b');
        device = (small / "out.prn").string();
        std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
        std::memcpy(config.outputDevice, device.data(), device.size());
        config.outputDeviceLength = uint8_t(device.size());
        setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
        file("big.txt", numberedLines(12000));
    }
    void TearDown() override {
        session.reset();
        if (mounted) runProgram({"umount", small.string()}, {}, nullptr);
        PrintSession::TearDown();
    }

    // Prints big.txt until the print-error dialog stops the run.
    void printUntilTheDeviceIsFull() {
        cursorTo(FIRST_FILE);
        session->press("p");
        session->press("p");
        session->press("Enter");
        ASSERT_SCREEN_TEXT(*session, 6, 22, PRINT_ERROR_TEXT);
    }

    fs::path small;
    bool mounted = false;
};

TEST_F(FullDeviceSession, ContinueAfterRoomIsMadeWritesOnFromWhereTheWriteStopped) {
    Session& s = start();
    printUntilTheDeviceIsFull();
    s.press("x");  // other keys are ignored
    ASSERT_SCREEN_TEXT(s, 6, 22, PRINT_ERROR_TEXT);
    fs::remove(small / "ballast");
    s.press("c");
    EXPECT_NE(s.text(6, 22, 12), "Print Error!") << s.dump();
    EXPECT_NE(s.text(2, 2, 19), " Printer not ready.");
    EXPECT_EQ(printed(), printedLines(1, 12000) + "\r\n\r\f\x1bZ") << "every byte once, in order";
}

TEST_F(FullDeviceSession, EscEndsTheRunAsPrinterNotReadyWithoutTheEndCode) {
    Session& s = start();
    printUntilTheDeviceIsFull();
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    s.press("Space");
    const std::string bytes = printed();
    EXPECT_LT(bytes.size(), printedLines(1, 12000).size());
    EXPECT_EQ(printedLines(1, 12000).compare(0, bytes.size(), bytes), 0)
        << "what was written is the start of the text";
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << "no end code after a failed write";
}

// A tagged file of three copies whose first copy fills the device: Esc at the dialog leaves
// it tagged with its count of three.
TEST_F(FullDeviceSession, EscKeepsTheTagAndTheCountOfATaggedFileOfThreeCopies) {
    Session& s = start();
    tag(FIRST_FILE);
    s.press("#");
    enter("3");
    ASSERT_SCREEN_TEXT(s, 0, 1, "Copies:     3");
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 6, 22, PRINT_ERROR_TEXT);
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    s.press("Space");
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE)) << s.dump();
    cursorTo(FIRST_FILE);
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     3");
}

// LPT1 reaches a FIFO of one page (4 KB) that the test reads only when it says so.
class BusyDeviceSession : public PrintSession {
protected:
    void SetUp() override {
        PrintSession::SetUp();
        fifo = root / "printer.fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
        devices = std::make_unique<ScopedEnv>("KORDDEVICES", "LPT1=" + fifo.string());
        config.outputPort = OUTPUT_LPT1;
        setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
        file("big.txt", numberedLines(12000));
    }
    void TearDown() override {
        session.reset();
        if (reader >= 0) close(reader);
        devices.reset();
        PrintSession::TearDown();
    }
    // Prints big.txt until the device is full and the write waits for it.
    void printUntilTheDeviceIsBusy() {
        cursorTo(FIRST_FILE);
        session->press("p");
        session->press("p");
        session->press("Enter");
        ASSERT_EQ(session->waitingIn(), HeadlessWait::timeout) << session->dump();
        ASSERT_SCREEN_TEXT(*session, 2, 45, " Printing. Press [Esc] to abort");
    }
    // Takes what the device holds.
    void drain() {
        char buffer[4096];
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    }
    // Reads on while the run writes, giving it the time of each of its looks, to its end.
    void readToTheEndOfTheRun() {
        for (int look = 0; look < 100000 && session->waitingIn() == HeadlessWait::timeout; ++look) {
            drain();
            session->expireTimeout();
        }
        drain();
    }

    fs::path fifo;
    int reader = -1;
    std::unique_ptr<ScopedEnv> devices;
    std::string got;
};

// Esc while the device holds the write opens the job's Esc dialog at once; C goes on
// waiting, and Esc, Esc ends the run: the rest of the text is given up, the page is
// ejected and the end code sent once the device takes bytes again.
TEST_F(BusyDeviceSession, EscAndItsDialogAnswerWhileABusyDeviceHoldsTheWrite) {
    Session& s = start();
    printUntilTheDeviceIsBusy();
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue");
    s.press("c");
    EXPECT_EQ(s.waitingIn(), HeadlessWait::timeout) << "the write waits for the device again";
    EXPECT_NE(s.text(12, 10, 15), "[Esc] Abort ALL");
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue");
    s.press("Esc");
    readToTheEndOfTheRun();
    EXPECT_EQ(s.waitingIn(), HeadlessWait::input);
    EXPECT_SCREEN_TEXT(s, 3, 16, " View ");
    const std::string text = printedLines(1, 12000);
    ASSERT_GT(got.size(), 3u);
    EXPECT_LT(got.size(), text.size()) << "the rest of the text was given up";
    EXPECT_EQ(got.substr(got.size() - 3), "\f\x1bZ") << "the page ejected, then the end code";
    EXPECT_EQ(text.compare(0, got.size() - 3, got, 0, got.size() - 3), 0)
        << "what went is the start of the text";
}

// A device that takes nothing for its time-out: the print-error dialog. C, once it reads
// again, goes on from the byte where the write stopped: every byte once, in order.
TEST_F(BusyDeviceSession, ADeviceThatTakesNothingForItsTimeOutIsAPrintErrorAndCGoesOn) {
    Session& s = start();
    printUntilTheDeviceIsBusy();
    s.advanceClock(DEVICE_TIME_OUT_HUNDREDTHS - 10);
    EXPECT_EQ(s.waitingIn(), HeadlessWait::timeout) << "not yet\n" << s.dump();
    s.advanceClock(10);
    ASSERT_SCREEN_TEXT(s, 6, 22, PRINT_ERROR_TEXT);
    drain();
    s.press("c");
    readToTheEndOfTheRun();
    EXPECT_NE(s.text(2, 2, 19), " Printer not ready.");
    EXPECT_EQ(got, printedLines(1, 12000) + "\r\n\r\f\x1bZ") << "every byte once, in order";
}

}  // namespace
}  // namespace kd::test
