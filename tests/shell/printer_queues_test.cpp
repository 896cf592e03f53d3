// kordane --print on each kind of CUPS queue a private scheduler offers: a raw queue gets
// the printer's codes as they are, a queue with a driver and a driverless printer
// (ippeveprinter) get pages; the job's fate is the exit status, with the scheduler's or
// the printer's own reason.
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "command_fixture.h"
#include "support/cups_server.h"
#include "support/driverless_printer.h"

namespace kd::test {
namespace {

constexpr const char* INIT = "\x1b@";
constexpr const char* TEXT = "Printed on every kind of queue\n";

class PrinterQueues : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        setCode(config, PrinterCodeSlot::initCode, {27, '@'});
        config.headerOff = 1;
        config.printMode = 1;
        std::string whyNot;
        server = CupsServer::startForTest(whyNot);
        if (!server) GTEST_SKIP() << whyNot;
        raw = root / "raw.bin";
        laser = root / "laser.bin";
        ASSERT_TRUE(server->addRawQueue("rawq", raw.string()));
        ASSERT_TRUE(server->addDriverQueue("laser", laser.string(), GENERIC_PDF_PPD));
        file("report.txt", TEXT);
    }
    ProgramResult print(const std::string& device, const std::vector<std::string>& env = {}) {
        // The case's own variables come first, so they win.
        std::vector<std::string> extra(env);
        extra.push_back("CUPS_SERVER=" + server->socketPath());
        return run({"--print", "--device", device, "report.txt"}, extra);
    }
    static std::string textOf(const fs::path& pdf) {
        std::string text;
        runProgram({"pdftotext", pdf.string(), "-"}, {}, &text);
        return text;
    }

public:
    std::unique_ptr<CupsServer> server;
    fs::path raw, laser;
};

TEST_F(PrinterQueues, EachQueueGetsWhatItsPrinterTakesUnlessTheFormIsForced) {
    struct Case {
        const char* device;
        fs::path PrinterQueues::*capture;
        bool pages;
    };
    const Case cases[] = {
        {"cups:rawq", &PrinterQueues::raw, false},         // no driver: the codes as they are
        {"cups:laser", &PrinterQueues::laser, true},       // a driver: pages
        {"raw:cups:laser", &PrinterQueues::laser, false},  // forced raw
        {"pdf:cups:rawq", &PrinterQueues::raw, true},      // forced PDF
    };
    for (const Case& c : cases) {
        const fs::path& capture = this->*c.capture;
        fs::remove(capture);
        fs::remove(capture.string() + ".titles");
        const ProgramResult result = print(c.device);
        ASSERT_EQ(result.status, 0) << c.device << ": " << result.err;
        ASSERT_TRUE(server->waitUntilJobsDone());
        const std::string printed = readFile(capture);
        EXPECT_EQ(readFile(capture.string() + ".titles"), "report.txt\n") << c.device;
        if (c.pages) {
            EXPECT_NE(printed.find("%PDF-"), std::string::npos) << c.device;
            EXPECT_NE(textOf(capture).find("Printed on every kind of queue"), std::string::npos) << c.device;
        } else {
            EXPECT_EQ(printed, INIT + std::string("Printed on every kind of queue\r\n\r\f")) << c.device;
        }
    }
}

TEST_F(PrinterQueues, AQueueThatCannotTakeTheJobFailsWithTheSchedulersCause) {
    ASSERT_EQ(server->client({"cupsreject", "laser"}), 0);
    // The cause as the scheduler gives it through libcups, and without libcups as lpstat
    // words it where the program does not tell it itself.
    struct Case {
        std::string device;
        std::vector<std::string> env;
        const char* cause;
        const char* lpCause;
    } cases[] = {
        {"cups:nosuch",
         {},
         "there is no printer queue \"nosuch\"",
         "lpstat: Invalid destination name in list \"nosuch\"."},
        {"cups:laser",
         {},
         "the printer queue \"laser\" is not accepting jobs",
         "the printer queue \"laser\" is not accepting jobs"},
        {"cups:", {}, "no default printer queue is set", "no default printer queue is set"},
        {"cups:rawq",
         {"CUPS_SERVER=" + (root / "no-scheduler.sock").string()},
         "no print scheduler is running",
         "no print scheduler is running"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = print(c.device, c.env);
        EXPECT_EQ(result.status, 1) << c.device;
        const std::string cause = BUILT_WITH_LIBCUPS ? c.cause : c.lpCause;
        EXPECT_NE(result.err.find(c.device + ": printer not ready: " + cause), std::string::npos)
            << c.device << ": " << result.err;
    }
    EXPECT_EQ(server->jobCount(), 0);
}

TEST_F(PrinterQueues, AStoppedQueueHoldsTheJobAndTheRunSaysSo) {
    SKIP_WITHOUT_LIBCUPS("lp does not say whether the queue holds the job");
    ASSERT_EQ(server->client({"cupsdisable", "rawq"}), 0);
    const ProgramResult result = print("cups:rawq");
    EXPECT_EQ(result.status, 0) << "a queued job counts as sent: " << result.err;
    EXPECT_NE(result.err.find("the printer queue \"rawq\" is stopped"), std::string::npos) << result.err;
    std::string pending;
    server->client({"lpstat", "-o", "rawq"}, &pending);
    EXPECT_NE(pending.find("rawq-"), std::string::npos) << "the job waits";
    EXPECT_FALSE(fs::exists(raw));
}

class DriverlessQueue : public PrinterQueues {
protected:
    void SetUp() override {
        PrinterQueues::SetUp();
        if (IsSkipped()) return;
        std::string whyNot;
        printer = DriverlessPrinter::startForTest(whyNot);
        if (!printer) GTEST_SKIP() << whyNot;
        ASSERT_TRUE(server->addDriverlessQueue("eve", printer->uri()));
        ASSERT_EQ(server->client({"lpadmin", "-d", "eve"}), 0);
    }
    void TearDown() override {
        if (server) server->stop();
        printer.reset();
        PrinterQueues::TearDown();
    }
    std::unique_ptr<DriverlessPrinter> printer;
};

TEST_F(DriverlessQueue, TheDefaultDeviceSendsTheDriverlessPrinterAPdfOfTheText) {
    // LPT1 is the default queue, as it is out of the box.
    const ProgramResult result =
        run({"--print", "report.txt"}, {"CUPS_SERVER=" + server->socketPath(), "KORDDEVICES="});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(server->waitUntilJobsDone());
    const std::vector<std::string> received = printer->receivedFiles();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(readFile(received[0]).substr(0, 5), "%PDF-");
    EXPECT_NE(textOf(received[0]).find("Printed on every kind of queue"), std::string::npos);
    EXPECT_NE(received[0].find("report"), std::string::npos) << "the job is named after the file";
}

TEST_F(DriverlessQueue, TheRawStreamThePrinterRefusesIsAFailureWithThePrintersReason) {
    SKIP_WITHOUT_LIBCUPS("lp hands the job over and ends: the printer's refusal comes after");
    const ProgramResult result = print("raw:cups:eve");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("raw:cups:eve: printer not ready: the job ended without printing: "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Unable to add document to print job"), std::string::npos) << result.err;
}

// The run waits for the driverless printer to finish the job (it takes seconds a page);
// the first interrupt of that wait ends it at once, and the job, already with the
// scheduler, counts as sent and prints.
TEST_F(DriverlessQueue, AnInterruptWhileTheRunWaitsForTheJobLeavesTheJobSentAndQueued) {
    SKIP_WITHOUT_LIBCUPS("lp hands the job over and ends: there is no wait for its end");
    std::string pages;
    for (int line = 1; line <= 300; ++line) pages += "line " + std::to_string(line) + " of a long report\n";
    file("long.txt", pages);
    std::vector<std::string> env = environment();
    env.insert(env.begin(), "CUPS_SERVER=" + server->socketPath());
    ProgramRun program({KORDANE_BINARY, "--print", "--device", "cups:eve", "long.txt"}, env, files.string());
    ASSERT_TRUE(program.started());
    // The queue prints the job, whose document is all there: the run waits for its end.
    ASSERT_TRUE(server->waitUntilPrinting("eve"));
    const auto interrupted = std::chrono::steady_clock::now();
    program.signal(SIGINT);
    const ProgramResult result = program.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(2));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("the job was handed to the printer queue \"eve\"; its end was not waited for"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("printer not ready"), std::string::npos) << result.err;
    EXPECT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), 1);
}

}  // namespace
}  // namespace kd::test
