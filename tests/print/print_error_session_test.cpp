// A device that stops taking bytes part-way: a file on a small tmpfs that fills up. The
// print-error dialog's C goes on from where the write stopped once there is room again; Esc
// ends the run as a printer that is not ready.
#include <cstring>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace kd::test
