// Printing to LPT1 for real: the device mapped to a raw queue of a private CUPS scheduler.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "print_session.h"
#include "support/cups_server.h"
#include "support/silent_scheduler.h"

namespace kd::test {
namespace {

constexpr int FIRST_FILE = 2;

class CupsPrintSession : public PrintSession {
protected:
    void SetUp() override {
        PrintSession::SetUp();
        std::string whyNot;
        server = CupsServer::startForTest(whyNot);
        if (!server) GTEST_SKIP() << whyNot;
        capture = (root / "capture.bin").string();
        ASSERT_TRUE(server->addRawQueue("rawq", capture));
        setenv("CUPS_SERVER", server->socketPath().c_str(), 1);
        setenv("KORDDEVICES", "LPT1=cups:rawq", 1);
        config.outputPort = OUTPUT_LPT1;
    }
    void TearDown() override {
        session.reset();
        if (server) server->stop();
        unsetenv("CUPS_SERVER");
        unsetenv("KORDDEVICES");
        PrintSession::TearDown();
    }

    // What `kordane --format` writes for one file with the settings file of the session.
    std::string formatted(const std::string& path) {
        std::string output;
        EXPECT_EQ(
            runProgram({KORDANE_BINARY, "--format", path}, {"KORDDATA=" + (root / "data").string()}, &output),
            0)
            << output;
        return output;
    }

    std::unique_ptr<CupsServer> server;
    std::string capture;
};

TEST_F(CupsPrintSession, TwoTaggedFilesBecomeOneJobNamedAfterTheFirstHoldingTheRunsBytes) {
    const std::string a = file("a.txt", "first file\nwith two lines\n");
    const std::string b = file("b.txt", "second\n");
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    setCode(config, PrinterCodeSlot::endCode, {27, 'E'});
    Session& s = start();
    const int before = server->jobCount();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 4, 25, "Lpt1");
    s.press("p");
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), before + 1);
    EXPECT_EQ(readFile(capture + ".titles"), "a.txt\n");
    // --format writes a redirected run; with skipCodesOnRedirect 1 that is each file's text
    // alone. A print run adds the codes, and after each file a carriage return and the final
    // form feed.
    const std::string expected = "\x1b@" + formatted(a) + "\r\f" + formatted(b) + "\r\f" +
                                 "\x1b"
                                 "E";
    EXPECT_EQ(readFile(capture), expected);
}

TEST_F(CupsPrintSession, WithTheSchedulerStoppedThePrinterIsNotReadyAndNoTagIsLost) {
    file("a.txt", "A\n");
    file("b.txt", "B\n");
    Session& s = start();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    server->stop();
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    s.press("Space");
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE));
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 1));
    EXPECT_FALSE(fs::exists(capture));
}

TEST_F(CupsPrintSession, ARunThatWritesNothingCreatesNoJob) {
    file("a.txt", "A\n");
    // Start and end codes alone make no job either.
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    setCode(config, PrinterCodeSlot::endCode, {27, 'E'});
    Session& s = start();
    const int before = server->jobCount();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    s.press("Esc");  // the confirmation declined
    // The port step of the menu and Ctrl-P's only check the queue.
    s.press("Ctrl-P");
    s.press("Esc");
    EXPECT_EQ(server->jobCount(), before);
    EXPECT_FALSE(fs::exists(capture));
}

TEST_F(CupsPrintSession, AQueueWithADriverGetsPagesAndAStoppedQueueSaysTheJobIsQueued) {
    file("a.txt", "first file\n");
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    const std::string pages = (root / "laser.bin").string();
    ASSERT_TRUE(server->addDriverQueue("laser", pages, GENERIC_PDF_PPD));
    setenv("KORDDEVICES", "LPT1=cups:laser", 1);
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    s.press("Enter");
    ASSERT_TRUE(server->waitUntilJobsDone());
    std::string text;
    runProgram({"pdftotext", pages, "-"}, {}, &text);
    EXPECT_NE(text.find("first file"), std::string::npos) << text;
    EXPECT_EQ(text.find('@'), std::string::npos) << "the codes are obeyed, not printed";

    ASSERT_EQ(server->client({"cupsdisable", "laser"}), 0);
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    s.press("Enter");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Job queued. Press a key");
    EXPECT_SCREEN_TEXT(s, 3, 3, "the printer queue \"laser\" is stopped");
    s.press("Space");
}

TEST_F(CupsPrintSession, AQueueThatRejectsJobsIsPrinterNotReadyWithTheSchedulersCause) {
    file("a.txt", "first file\n");
    ASSERT_EQ(server->client({"cupsreject", "rawq"}), 0);
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    EXPECT_SCREEN_TEXT(s, 3, 3, "the printer queue \"rawq\" is not accepting jobs");
    s.press("Space");
    EXPECT_EQ(server->jobCount(), 0);
}

// A scheduler that takes the connection and never answers, behind LPT1 (the default
// CUPS queue) and a named queue on LPT2: the Print pull-down opens at once without asking
// it, and a print run says the printer is not ready, with why, within the scheduler's
// time-out.
TEST_F(PrintSession, ASilentSchedulerNeverHoldsTheMenusAndARunIsNotReadyWithinItsTimeOut) {
    file("a.txt", "first file\n");
    for (const auto& [port, queue] :
         {std::pair{OUTPUT_LPT1, "cups:"}, std::pair{OUTPUT_LPT2, "cups:Office"}}) {
        SilentScheduler silent;
        ASSERT_TRUE(silent.listening());
        const ScopedEnv server("CUPS_SERVER", silent.socketPath());
        const ScopedEnv devices("KORDDEVICES", std::string("LPT1=cups:;LPT2=") + queue);
        config.outputPort = port;
        Session& s = start();
        cursorTo(FIRST_FILE);
        auto started = std::chrono::steady_clock::now();
        s.press("p");
        ASSERT_SCREEN_TEXT(s, 8, 25, "  [P]rint ");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << queue;
        EXPECT_EQ(silent.connectionsTaken(), 0) << queue << ": the menus asked the scheduler";
        started = std::chrono::steady_clock::now();
        s.press("p");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << queue;
        ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
        EXPECT_SCREEN_TEXT(s, 3, 3, "the print scheduler");
        s.press("Space");
        session.reset();
    }
}

}  // namespace
}  // namespace kd::test
