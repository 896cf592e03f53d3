// End to end in tmux: the real binary tags two files, prints them through P, P into a file
// named as the output device, and the file holds the run's bytes; a printer on a FIFO whose
// reader goes away is a failed write on the screen, and the program lives on; one whose
// reader stops reading holds no key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/settings.h"
#include "support/start_settings.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

TEST(PrintEndToEnd, TagPrintPrintLeavesTheRunInTheDeviceFile) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // Short, so that the device's path fits the 40 characters of outputDevice.
    const test::TestDirectory root("kdpe");
    const fs::path files = root / "files";
    const fs::path data = root / "data";
    fs::create_directories(files);
    fs::create_directories(data);
    test::writeFile(files / "a.txt", "alpha\nbeta\n");
    test::writeFile(files / "b.txt", "gamma\n");
    const std::string device = (root / "out.prn").string();
    Settings s = test::settingsWithoutTitle();
    s.outputPort = OUTPUT_NAMED;
    std::memcpy(s.outputDevice, device.data(), device.size());
    s.outputDeviceLength = uint8_t(device.size());
    test::writeSettingsFile(data, s);

    {
        TmuxSession tmux;
        tmux.setWorkDir(files.string());
        tmux.setEnv("KORDDATA", data.string());
        ASSERT_TRUE(tmux.start({})) << tmux.dump();
        ASSERT_TRUE(tmux.waitForTextAt(7, 1, "a.txt")) << tmux.dump();
        // Down to a.txt, tag it and b.txt, then P opens the Print pull-down and P prints.
        tmux.sendKeys({"Down", "Down", "Space", "Down", "Space"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 13, "←")) << tmux.dump();
        tmux.sendKeys({"p"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 25, "  [P]rint ")) << tmux.dump();
        tmux.sendKeys({"p"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 13, "²")) << tmux.dump();
        EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
    }
    EXPECT_EQ(test::readFile(device), "alpha\r\nbeta\r\n\r\fgamma\r\n\r\f");
}

// LPT1 reaches a FIFO the test reads from as it likes; the program prints a long file to it.
class FifoPrinterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        fs::create_directories(files);
        fs::create_directories(data);
        std::string text;
        for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
        test::writeFile(files / "long.txt", text);
        test::writeSettingsFile(data);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
    }
    void TearDown() override {
        if (reading.joinable()) reading.join();
        if (reader >= 0) close(reader);
    }
    // Starts the program and prints long.txt through P, P and Enter at the confirmation.
    void startPrinting() {
        tmux.setWorkDir(files.string());
        tmux.setEnv("KORDDATA", data.string());
        tmux.setEnv("KORDDEVICES", "LPT1=" + fifo.string());
        ASSERT_TRUE(tmux.start({})) << tmux.dump();
        ASSERT_TRUE(tmux.waitForTextAt(7, 1, "long.txt")) << tmux.dump();
        tmux.sendKeys({"Down", "Down", "p"});
        ASSERT_TRUE(tmux.waitForTextAt(8, 25, "  [P]rint ")) << tmux.dump();
        tmux.sendKeys({"p"});
        ASSERT_TRUE(tmux.waitForTextAt(7, 1, "long.txt")) << tmux.dump();
        tmux.sendKeys({"Enter"});
    }

    const test::TestDirectory root{"kdpe"};
    const fs::path files = root / "files";
    const fs::path data = root / "data";
    const fs::path fifo = root / "printer.fifo";
    int reader = -1;
    std::thread reading;
    TmuxSession tmux;
};

// The reader takes 100,000 bytes and goes away: the next write fails, the print-error
// dialog asks, Esc makes the printer not ready, and the program goes on to its normal end.
TEST_F(FifoPrinterEndToEnd, AReaderThatGoesAwayIsAPrintErrorNotTheEnd) {
    // The reader takes what comes until it has its bytes (the port checks open and close
    // the FIFO before the run), then goes away.
    std::atomic<size_t> taken = 0;
    reading = std::thread([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (taken < 100000 && std::chrono::steady_clock::now() < deadline) {
            char buffer[4096];
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) taken += size_t(n);
            if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(reader);
        reader = -1;
    });
    ASSERT_NO_FATAL_FAILURE(startPrinting());
    ASSERT_TRUE(tmux.waitForTextAt(6, 22, "Print Error!  [C]ontinue    [Esc] ")) << tmux.dump();
    EXPECT_GE(taken.load(), 100000u);
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextAt(2, 2, " Printer not ready. Press a key")) << tmux.dump();
    tmux.sendKeys({"Space"});
    ASSERT_TRUE(tmux.waitForTextGone(" Printer not ready. Press a key")) << tmux.dump();
    EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
    EXPECT_FALSE(tmux.alternateScreen());
}

// The reader never reads: the run waits for room with the keyboard read, so Esc opens the
// Esc dialog as between bytes, Esc there ends the run, and Esc during the page's eject
// waits no longer.
TEST_F(FifoPrinterEndToEnd, EscAnswersWhileAPrinterThatStopsReadingHoldsTheRun) {
    ASSERT_NO_FATAL_FAILURE(startPrinting());
    ASSERT_TRUE(tmux.waitForText(" Printing. Press [Esc] to abort")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextAt(12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue", 2000))
        << tmux.dump();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone("[Esc] Abort ALL", 2000)) << tmux.dump();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone(" Printing. Press [Esc] to abort", 2000)) << tmux.dump();
    EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
