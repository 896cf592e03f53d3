// Printing to LPT1 for real: the device mapped to a raw queue of a private CUPS scheduler.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "print_session.h"
#include "support/cups_server.h"
#include "support/driverless_printer.h"
#include "support/silent_scheduler.h"

namespace kd::test {
namespace {

constexpr int FIRST_FILE = 2;

// Without libcups the run waits for lp to hand the job over, reading the keyboard
// between its looks at lp: those looks pass (on real time) until lp has ended or been
// given up, within the deadline. Where the run does not wait so, this does nothing.
void passTheLooksAtLp(Session& s, std::chrono::steady_clock::time_point deadline) {
    while (s.waitingIn() == HeadlessWait::timeout && std::chrono::steady_clock::now() < deadline)
        s.expireTimeout();
}

void passTheLooksAtLp(Session& s) {
    passTheLooksAtLp(s, std::chrono::steady_clock::now() + std::chrono::seconds(10));
}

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
    passTheLooksAtLp(s);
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
    s.expireTimeout();  // the run's next look at the job sees it done
    std::string text;
    runProgram({"pdftotext", pages, "-"}, {}, &text);
    EXPECT_NE(text.find("first file"), std::string::npos) << text;
    EXPECT_EQ(text.find('@'), std::string::npos) << "the codes are obeyed, not printed";

    SKIP_WITHOUT_LIBCUPS("lp does not say whether the queue holds the job");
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
    passTheLooksAtLp(s);
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    EXPECT_SCREEN_TEXT(s, 3, 3, "the printer queue \"rawq\" is not accepting jobs");
    s.press("Space");
    EXPECT_EQ(server->jobCount(), 0);
}

// LPT1 on a driverless printer, which takes seconds a page to print.
class DriverlessPrintSession : public CupsPrintSession {
protected:
    void SetUp() override {
        CupsPrintSession::SetUp();
        if (IsSkipped()) return;
        std::string whyNot;
        printer = DriverlessPrinter::startForTest(whyNot);
        if (!printer) GTEST_SKIP() << whyNot;
        ASSERT_TRUE(server->addDriverlessQueue("eve", printer->uri()));
        setenv("KORDDEVICES", "LPT1=cups:eve", 1);
    }
    void TearDown() override {
        session.reset();
        if (server) server->stop();
        printer.reset();
        CupsPrintSession::TearDown();
    }
    // Whether the scheduler still has a job of the queue to finish.
    bool jobUnfinished() const {
        std::string jobs;
        server->client({"lpstat", "-W", "not-completed", "-o"}, &jobs);
        return jobs.find("eve-") != std::string::npos;
    }
    std::unique_ptr<DriverlessPrinter> printer;
};

// The run waits for the printer to finish the job, and the keyboard is read meanwhile: Esc
// asks what to stop, and Abort ALL stops the wait at once. The job stays with the
// scheduler and prints; the run counts it as sent and says so.
TEST_F(DriverlessPrintSession, EscWhileTheRunWaitsForTheJobLeavesItSentAndQueued) {
    SKIP_WITHOUT_LIBCUPS("lp hands the job over and ends: there is no wait for its end");
    std::string pages;
    for (int line = 1; line <= 300; ++line) pages += "line " + std::to_string(line) + " of a long report\n";
    file("long.txt", pages);
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    const auto started = std::chrono::steady_clock::now();
    s.press("Enter");
    // The program waits for the keyboard while the job is still being printed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ASSERT_TRUE(server->waitUntilPrinting("eve")) << "the job ended before Esc";
    const auto stopped = std::chrono::steady_clock::now();
    const size_t tonesBefore = s.tones().size();
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue");
    s.press("Esc");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Job queued. Press a key");
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
    EXPECT_SCREEN_TEXT(s, 3, 3, "the job was handed to the printer queue \"eve\"");
    EXPECT_TRUE(jobUnfinished()) << "the wait ran to the job's end";
    // The done beep (high C, then the C below), never the error beep (G, then the G below).
    ASSERT_EQ(s.tones().size(), tonesBefore + 2);
    EXPECT_GT(s.tones()[tonesBefore].hertz, 400);
    s.press("Space");
    EXPECT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), 1);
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
        passTheLooksAtLp(s, started + std::chrono::seconds(10));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << queue;
        ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
        EXPECT_SCREEN_TEXT(s, 3, 3, "the print scheduler");
        s.press("Space");
        session.reset();
    }
}

}  // namespace
}  // namespace kd::test
