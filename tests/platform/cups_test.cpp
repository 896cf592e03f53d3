// Printing through a real CUPS scheduler: a private cupsd with a raw queue whose backend
// appends each job to a file.
#include <chrono>
#include <cstdio>
#include <random>

#include "dos_fixture.h"
#include "platform/cups_clients.h"
#include "platform/cups_target.h"
#include "platform/devices.h"
#include "platform/lp_pipe.h"
#include "support/cups_server.h"
#include "support/silent_scheduler.h"

namespace kd::test {
namespace {

using dos::OpenMode;

class CupsTest : public DosTest {
protected:
    void SetUp() override {
        // The base comes first because host(), used for the capture path, needs the temporary
        // directory.
        DosTest::SetUp();
        std::string whyNot;
        server_ = CupsServer::startForTest(whyNot);
        // A skip here leaves SetUp and the test body does not run, but TearDown still does, so
        // server_ can be null there.
        if (!server_) GTEST_SKIP() << whyNot;
        capture = host("capture.bin");
        ASSERT_TRUE(server_->addRawQueue("rawq", capture));
        ASSERT_EQ(server_->client({"lpadmin", "-d", "rawq"}), 0);
        // Points CUPS clients, the lp command included, at the private scheduler's socket instead
        // of the system's own.
        cupsServer_ = std::make_unique<ScopedEnv>("CUPS_SERVER", server_->socketPath());
    }
    void TearDown() override {
        // The scheduler stops before the base removes the directory that holds the capture file,
        // so no backend is still writing there.
        if (server_) server_->stop();
        cupsServer_.reset();
        DosTest::TearDown();
    }

    // Prints the bytes through a DOS device name, in pieces as the program writes them:
    // what a busy device does not take now is written again once it has room.
    void printThrough(const char* device, const std::string& bytes) {
        auto h = dos::openFile(device, OpenMode::write);
        ASSERT_TRUE(h.ok()) << device;
        for (size_t at = 0; at < bytes.size();) {
            size_t piece = std::min<size_t>(2560, bytes.size() - at);
            auto put = dos::writeFile(h.value, bytes.data() + at, piece);
            ASSERT_TRUE(put.ok());
            if (put.value == 0) {
                ASSERT_TRUE(dos::waitForRoom(h.value, 5000)) << "a device that takes nothing";
            }
            at += put.value;
        }
        ASSERT_TRUE(dos::closeFile(h.value).ok()) << dos::printerReport().cause;
    }

    std::unique_ptr<CupsServer> server_;
    std::unique_ptr<ScopedEnv> cupsServer_;
    std::string capture;
};

// All 256 byte values come first, so that a control character altered or swallowed on the way
// shows. The megabyte after them has a fixed seed, which makes a failure repeatable.
std::string everyByteThenRandomMegabyte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    std::mt19937 random(6);
    for (int i = 0; i < (1 << 20); ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    return bytes;
}

TEST_F(CupsTest, EveryByteReachesTheQueueUnchanged) {
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:rawq");
    std::string bytes = everyByteThenRandomMegabyte();
    printThrough("LPT1", bytes);
    // Closing the handle only hands the job over; the backend writes the capture file later, so
    // reading it without this wait would be a race.
    ASSERT_TRUE(server_->waitUntilJobsDone());
    std::string printed = readHost("capture.bin");
    ASSERT_EQ(printed.size(), bytes.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of a megabyte
    // each.
    EXPECT_TRUE(printed == bytes) << "the job's bytes differ from what was written";
}

TEST_F(CupsTest, TheDefaultDestinationAndPrnReachTheDefaultQueue) {
    ScopedEnv devices("KORDDEVICES", "");
    printThrough("prn", "\x1b@Hello\r\n\x0c");
    ASSERT_TRUE(server_->waitUntilJobsDone());
    EXPECT_EQ(readHost("capture.bin"), "\x1b@Hello\r\n\x0c");
}

TEST_F(CupsTest, OpeningOnlyToCheckCreatesNoJob) {
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:rawq");
    int before = server_->jobCount();
    auto h = dos::openFile("LPT1", OpenMode::write);
    ASSERT_TRUE(h.ok());
    EXPECT_TRUE(dos::closeFile(h.value).ok());
    EXPECT_EQ(server_->jobCount(), before);
    // Nothing creates the capture file before a job's bytes arrive, so its absence confirms what
    // the job count says.
    EXPECT_FALSE(std::filesystem::exists(capture));
}

TEST_F(CupsTest, TheDefaultDestinationIsNamedWithoutMakingAJob) {
    // No queue called Office is set up here. LPT1 is left out of the map and therefore goes to the
    // default destination, which the scheduler has to name.
    ScopedEnv devices("KORDDEVICES", "LPT2=cups:Office");
    const int before = server_->jobCount();
    const dos::DeviceReach lpt1 = dos::deviceReach("LPT1");
    EXPECT_EQ(lpt1.kind, dos::DeviceReachKind::defaultQueue);
    EXPECT_EQ(lpt1.name, "rawq");
    EXPECT_EQ(dos::deviceReach("PRN").name, "rawq") << "PRN follows LPT1";
    const dos::DeviceReach lpt2 = dos::deviceReach("LPT2");
    EXPECT_EQ(lpt2.kind, dos::DeviceReachKind::namedQueue);
    EXPECT_EQ(lpt2.name, "Office") << "a named queue is named as mapped, asked of nobody";
    EXPECT_EQ(server_->jobCount(), before);
    // TearDown will call stop() again on this server, so a second call has to be harmless.
    server_->stop();
    EXPECT_EQ(dos::deviceReach("LPT1").name, "") << "a scheduler that does not answer names no default";
}

// The open fails with the scheduler's cause.
void expectOpenFails(const char* device, const std::string& cause) {
    EXPECT_EQ(dos::openFile(device, OpenMode::write).error, dos::ACCESS_DENIED) << cause;
    EXPECT_TRUE(dos::printerReport().failed);
    EXPECT_EQ(dos::printerReport().cause.substr(0, cause.size()), cause);
}

TEST_F(CupsTest, AMissingOrRejectingQueueOrAStoppedServerFailsTheOpenWithTheSchedulersCause) {
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:rawq;LPT2=cups:nosuchqueue;LPT3=cups:");
    // Without libcups lpstat is asked, in its words where the program has none of its own.
    expectOpenFails("LPT2", BUILT_WITH_LIBCUPS ? "there is no printer queue \"nosuchqueue\""
                                               : "lpstat: Invalid destination name in list \"nosuchqueue\".");
    ASSERT_EQ(server_->client({"cupsreject", "rawq"}), 0);
    expectOpenFails("LPT1", "the printer queue \"rawq\" is not accepting jobs");
    ASSERT_EQ(server_->client({"cupsaccept", "rawq"}), 0);
    auto h = dos::openFile("LPT1", OpenMode::write);
    EXPECT_TRUE(h.ok());
    if (h.ok()) dos::closeFile(h.value);
    ASSERT_EQ(server_->client({"lpadmin", "-x", "rawq"}), 0);
    expectOpenFails("LPT3", "no default printer queue is set");
    server_->stop();
    expectOpenFails("LPT1", "no print scheduler is running");
    expectOpenFails("LPT3", "no print scheduler is running");
}

TEST_F(CupsTest, AStoppedQueueHoldsTheJobAndSaysSo) {
    SKIP_WITHOUT_LIBCUPS("lp does not say whether the queue holds the job");
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:rawq");
    ASSERT_EQ(server_->client({"cupsdisable", "rawq"}), 0);
    auto h = dos::openFile("LPT1", OpenMode::write);
    ASSERT_TRUE(h.ok()) << "a stopped queue still takes jobs, as lp's";
    ASSERT_TRUE(dos::writeFile(h.value, "held\r\n", 6).ok());
    EXPECT_TRUE(dos::closeFile(h.value).ok()) << "a queued job counts as sent";
    EXPECT_TRUE(dos::printerReport().queued);
    EXPECT_FALSE(dos::printerReport().failed);
    EXPECT_NE(dos::printerReport().cause.find("\"rawq\" is stopped"), std::string::npos)
        << dos::printerReport().cause;
    std::string pending;
    server_->client({"lpstat", "-o", "rawq"}, &pending);
    EXPECT_NE(pending.find("rawq-"), std::string::npos) << "the job waits in the queue";
    EXPECT_NE(access(capture.c_str(), F_OK), 0) << "nothing printed yet";
    ASSERT_EQ(server_->client({"cupsenable", "rawq"}), 0);
    ASSERT_TRUE(server_->waitUntilJobsDone());
    EXPECT_EQ(readHost("capture.bin"), "held\r\n");
}

TEST_F(CupsTest, TheLpPipeSendsTheBytesRawToo) {
    auto pipe = dos::openLpPipe("rawq");
    ASSERT_TRUE(pipe.ok());
    std::string bytes = everyByteThenRandomMegabyte();
    ASSERT_TRUE(writeWhole(*pipe.value, bytes));
    ASSERT_TRUE(pipe.value->finish().ok()) << dos::printerReport().cause;
    ASSERT_TRUE(server_->waitUntilJobsDone());
    std::string printed = readHost("capture.bin");
    ASSERT_EQ(printed.size(), bytes.size());
    EXPECT_TRUE(printed == bytes);
}

// What lp refuses fails the job with lp's own words, and makes no job.
TEST_F(CupsTest, TheLpPipeFailsWithLpsCause) {
    ASSERT_EQ(server_->client({"lpadmin", "-p", "closed", "-v", "file:/dev/null", "-E"}), 0);
    ASSERT_EQ(server_->client({"cupsreject", "closed"}), 0);
    const int before = server_->jobCount();
    struct Case {
        const char* queue;
        const char* cause;
    } cases[] = {
        {"nosuchqueue", "lp: Error - The printer or class does not exist."},
        {"closed", "lp: Destination \"closed\" is not accepting jobs."},
    };
    for (const Case& c : cases) {
        dos::clearPrinterReport();
        auto pipe = dos::openLpPipe(c.queue);
        ASSERT_TRUE(pipe.ok());
        ASSERT_TRUE(writeWhole(*pipe.value, "x"));
        EXPECT_FALSE(pipe.value->finish().ok()) << c.queue;
        EXPECT_TRUE(dos::printerReport().failed) << c.queue;
        EXPECT_EQ(dos::printerReport().cause, c.cause);
    }
    server_->stop();
    dos::clearPrinterReport();
    auto pipe = dos::openLpPipe("rawq");
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(writeWhole(*pipe.value, "x"));
    EXPECT_FALSE(pipe.value->finish().ok()) << "no scheduler";
    EXPECT_EQ(dos::printerReport().cause.substr(0, 4), "lp: ") << dos::printerReport().cause;
    std::printf("lp without a scheduler: %s\n", dos::printerReport().cause.c_str());
    std::string whyNot;
    ASSERT_TRUE(server_->start(whyNot)) << whyNot;
    EXPECT_EQ(server_->jobCount(), before);
}

TEST_F(CupsTest, AJobIsNamedAsTheHandleWasToldBeforeItsFirstByte) {
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:rawq");
    auto h = dos::openFile("LPT1", OpenMode::write);
    ASSERT_TRUE(h.ok());
    dos::setDeviceJobName(h.value, "report.txt");
    ASSERT_TRUE(dos::writeFile(h.value, "x", 1).ok());
    // The title is settled by the first byte written, so this later name must not replace
    // "report.txt".
    dos::setDeviceJobName(h.value, "too late");
    ASSERT_TRUE(dos::closeFile(h.value).ok());
    auto pipe = dos::openLpPipe("rawq");
    ASSERT_TRUE(pipe.ok());
    pipe.value->setJobName("piped.txt");
    pipe.value->write("y", 1);
    ASSERT_TRUE(pipe.value->finish().ok());
    ASSERT_TRUE(server_->waitUntilJobsDone());
    // The backend's titles file has one line per job. The first job was closed before the second
    // was begun, which fixes their order.
    EXPECT_EQ(readHost("capture.bin.titles"), "report.txt\npiped.txt\n");
}

// A scheduler that takes the connection and never answers: every call the program makes
// gives up within the scheduler's time-out, with that as the cause, for the default
// queue and for a named one (whose look-up libcups would make on a connection of its own,
// for a minute and more). A scheduler that just gave no answer is then left alone: the
// other calls of the same step answer at once.
TEST(CupsTimeOut, ASchedulerThatNeverAnswersCostsEachStepOneTimeOut) {
    const auto bound = std::chrono::milliseconds(7000);  // the 5 s time-out and a margin
    for (const char* queue : {"", "Office"}) {
        SilentScheduler silent;
        ASSERT_TRUE(silent.listening());
        ScopedEnv server("CUPS_SERVER", silent.socketPath());
        auto started = std::chrono::steady_clock::now();
        const auto opened = dos::openCupsTarget(queue);
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_LT(waited, bound) << "queue \"" << queue << "\"";
        std::printf("the open of queue \"%s\" gave up after %.2f s\n", queue,
                    std::chrono::duration<double>(waited).count());
        EXPECT_FALSE(opened.ok()) << queue;
        EXPECT_GE(silent.connectionsTaken(), 1) << queue;
        EXPECT_NE(dos::printerReport().cause.find("did not answer within 5 seconds"), std::string::npos)
            << dos::printerReport().cause;
        started = std::chrono::steady_clock::now();
        pdf::PaperSize paper{};
        pdf::SheetMargins margins{};
        EXPECT_EQ(dos::cupsQueueKind(queue), dos::QueueKind::unknown);
        EXPECT_EQ(dos::defaultCupsDestination(), "");
        EXPECT_FALSE(pdf::cupsDefaultMedia(queue, paper, margins));
        EXPECT_FALSE(dos::openDevice("LPT1").ok());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << queue;
    }
}

// A scheduler that takes the connection and never answers leaves lp waiting before it
// reads the job: the pipe fills, and a write takes what fits and returns, so the program's
// own time-out for a device that takes nothing holds; closing ends lp after its time-out,
// with that as the cause.
TEST(CupsTimeOut, TheLpPipeNeverHoldsTheProgram) {
    SilentScheduler silent;
    ASSERT_TRUE(silent.listening());
    ScopedEnv server("CUPS_SERVER", silent.socketPath());
    for (const char* queue : {"", "Office"}) {
        dos::clearPrinterReport();
        auto pipe = dos::openLpPipe(queue);
        ASSERT_TRUE(pipe.ok());
        auto started = std::chrono::steady_clock::now();
        const std::string bytes = everyByteThenRandomMegabyte();
        EXPECT_FALSE(writeWhole(*pipe.value, bytes, std::chrono::seconds(1))) << "lp read the job";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << queue;
        started = std::chrono::steady_clock::now();
        EXPECT_FALSE(pipe.value->finish().ok()) << queue;
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_LT(waited, std::chrono::milliseconds(7000)) << queue;
        std::printf("closing the pipe to \"%s\" gave up after %.2f s\n", queue,
                    std::chrono::duration<double>(waited).count());
        EXPECT_EQ(dos::printerReport().cause, "the print scheduler did not answer within 5 seconds");
        if (BUILT_WITH_LIBCUPS) continue;
        // Without libcups the scheduler is then left alone by the questions and the next open.
        started = std::chrono::steady_clock::now();
        EXPECT_EQ(dos::cupsQueueKind(queue), dos::QueueKind::unknown);
        EXPECT_EQ(dos::defaultCupsDestination(), "");
        EXPECT_FALSE(dos::openCupsTarget(queue).ok());
        EXPECT_EQ(dos::printerReport().cause, "the print scheduler did not answer within 5 seconds");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << queue;
    }
}

}  // namespace
}  // namespace kd::test
