// kordane --print as a script runs it: the bytes a device file gets, the same as the
// browser's print run sends; a private CUPS queue with one job of those bytes; a stopped
// scheduler and a missing file reported with exit status 1; Ctrl-C in a long run.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command_fixture.h"
#include "shell/quoted_name.h"
#include "support/cups_server.h"
#include "support/program_run.h"
#include "support/session.h"
#include "support/silent_scheduler.h"

namespace kd::test {
namespace {

constexpr const char* INIT = "\x1b@";
constexpr const char* COMPRESS = "\x0f";
constexpr const char* END = "\x1bZ";

class PrintCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        setCode(config, PrinterCodeSlot::initCode, {27, '@'});
        setCode(config, PrinterCodeSlot::compressCode, {15});
        setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
        config.compressOn = 1;
        config.headerOff = 1;
        config.printMode = 1;
    }
    // The bytes the browser's print run sends to a device file for the files at the given
    // entries of the listing (0 is ".", 1 is "..", the files follow by name), each tagged
    // with the copies given.
    std::string printedByTheBrowser(std::initializer_list<int> entries, int copies) {
        const std::string device = (root / "browser.out").string();
        Settings browser = config;
        browser.outputPort = OUTPUT_NAMED;
        std::memset(browser.outputDevice, 0, OUTPUT_DEVICE_BYTES);
        std::memcpy(browser.outputDevice, device.data(), device.size());
        browser.outputDeviceLength = uint8_t(device.size());
        const Settings kept = config;
        config = browser;
        writeSettings();
        config = kept;
        Session s(programOptions(files));
        s.start();
        EXPECT_SCREEN_TEXT(s, 3, 16, " View ");
        for (int entry : entries) {
            s.press("Home");
            for (int i = 0; i < entry; ++i) s.press("Down");
            s.press("Space");
            s.press("#");
            s.type(std::to_string(copies));
            s.press("Enter");
        }
        s.press("p");
        s.press("p");
        return readFile(device);
    }
};

TEST_F(PrintCommand, AFileDeviceGetsWhatTheBrowsersPrintRunSends) {
    file("a.txt", "alpha\n\n\nbeta\n");
    file("b.txt", "page one\fpage two\n");
    const ProgramResult result =
        run({"--print", "--copies", "2", "--device", "../cli.out", "a.txt", "b.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "kordane: printing a.txt (copy 1 of 2)\nkordane: printing a.txt (copy 2 of 2)\n"
              "kordane: printing b.txt (copy 1 of 2)\nkordane: printing b.txt (copy 2 of 2)\n");
    // The start codes once, each copy with its carriage return and final form feed, the
    // end code once; mode 1 drops the text's own form feed.
    const std::string a = "alpha\r\n\r\n\r\nbeta\r\n\r\f";
    const std::string b = "page onepage two\r\n\r\f";
    const std::string printed = readFile(root / "cli.out");
    EXPECT_EQ(printed, INIT + std::string(COMPRESS) + a + a + b + b + END);
    EXPECT_EQ(printed, printedByTheBrowser({2, 3}, 2));
    // A named file is appended to, as the set device is.
    EXPECT_EQ(run({"--print", "--device", "../cli.out", "b.txt"}).status, 0);
    EXPECT_EQ(readFile(root / "cli.out"), printed + INIT + COMPRESS + b + END);
}

TEST_F(PrintCommand, APdfDeviceNamedByARelativePathGetsThePagesAsPdf) {
    file("a.txt", "alpha\n");
    const ProgramResult result = run({"--print", "--device", "pdf:a.pdf", "a.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(files / "a.pdf").rfind("%PDF-", 0), 0u);
}

// A signal in the middle of a run to a pdf: file: Ctrl-C and SIGTERM end the run, whose
// document is finished with the pages made; a closed terminal and Ctrl-\ end the program at
// once, the scratch file it was writing removed first. No scratch file is left either way.
TEST_F(PrintCommand, ASignalDuringAPdfRunLeavesNoScratchFile) {
    std::string text;
    for (int i = 0; i < 400000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
    file("long.txt", text);
    writeSettings();
    const auto scratchFiles = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(files))
            if (entry.path().filename().string().rfind(".kordane-pdf-", 0) == 0)
                names.push_back(entry.path());
        return names;
    };
    struct Case {
        int signalNumber;
        bool documentKept;
    };
    for (const Case& c :
         {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGHUP, false}, Case{SIGQUIT, false}}) {
        SCOPED_TRACE(strsignal(c.signalNumber));
        fs::remove(files / "long.pdf");
        for (const std::string& left : scratchFiles()) fs::remove(left);  // each case on its own
        ProgramRun program({KORDANE_BINARY, "--print", "--device", "pdf:long.pdf", "long.txt"}, environment(),
                           files.string());
        ASSERT_TRUE(program.started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (scratchFiles().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(scratchFiles().size(), 1u) << "the run began its document";
        program.signal(c.signalNumber);
        const ProgramResult result = program.wait();
        EXPECT_EQ(result.signal, c.documentKept ? 0 : c.signalNumber) << result.err;
        EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(files / "long.pdf"), c.documentKept);
    }
}

TEST_F(PrintCommand, TheSetDeviceTheModeAndAHeaderOnEveryCopy) {
    file("notes.txt", "one\n\n\n\ntwo\n");
    config.headerOff = 0;
    // LPT1 leads to lpt.out; --mode 3 drops the blank lines of mode 1.
    const ProgramResult result = run({"--print", "--mode", "3", "--copies", "2", "notes.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string printed = readFile(lpt);
    ASSERT_EQ(printed.rfind(INIT + std::string(COMPRESS), 0), 0u);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed.substr(printed.size() - 2), END);
    // The boxed header names the file once a copy, as typed; the text follows it without
    // blank lines.
    size_t headers = 0;
    for (size_t at = 0; (at = printed.find(" notes.txt ", at)) != std::string::npos; ++at) ++headers;
    EXPECT_EQ(headers, 2u) << printed;
    EXPECT_EQ(printed.find(INIT, 1), std::string::npos) << "start codes once";
    EXPECT_NE(printed.find("one\r\ntwo\r\n\r\f"), std::string::npos) << printed;
}

// Why a file cannot be printed, in the words the system has for it, as cat says it.
TEST_F(PrintCommand, AFileThatCannotBeOpenedIsExplainedInTheSystemsWords) {
    file("a.txt", "alpha\n");
    fs::create_directory(files / "sub");
    ASSERT_EQ(mkfifo((files / "pipe").c_str(), 0600), 0);
    file("locked.txt", "secret\n");
    fs::permissions(files / "locked.txt", fs::perms::none);
    struct Case {
        const char* file;
        const char* why;
    };
    for (const Case& c : {Case{"missing.txt", "No such file or directory"},
                          {"sub", "Is a directory"},
                          {"a.txt/inside", "Not a directory"},
                          {"pipe", "Not a regular file"},
                          {"locked.txt", "Permission denied"}}) {
        if (geteuid() == 0 && std::string(c.file) == "locked.txt") continue;  // root reads it anyway
        for (const char* command : {"--print", "--format", "--preview"}) {
            const ProgramResult result = run({command, c.file});
            EXPECT_EQ(result.status, 1) << command << " " << c.file;
            EXPECT_EQ(result.err, std::string("kordane: ") + c.file + ": " + c.why + "\n") << command;
        }
    }
    EXPECT_FALSE(fs::exists(lpt)) << "no byte is sent when a file cannot be read";
}

TEST_F(PrintCommand, AFileThatCannotBeReadOrAPrinterNotReadyIsExit1AndNamed) {
    file("a.txt", "alpha\n");
    const ProgramResult missing = run({"--print", "a.txt", "missing.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kordane: missing.txt: No such file or directory\n");
    EXPECT_FALSE(fs::exists(lpt)) << "no byte is sent when a file cannot be read";
    // LPT3 leads nowhere by default; a directory is no printer.
    const ProgramResult nowhere = run({"--print", "--device", "LPT3", "a.txt"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "kordane: LPT3: printer not ready: it cannot be opened\n");
    const ProgramResult directory = run({"--print", "--device", root.string(), "a.txt"});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err, "kordane: " + root.string() + ": printer not ready: it cannot be opened\n");
    // Files are host paths: one called prn is that file; a name's control byte is quoted.
    file("prn", "not the printer\n");
    ASSERT_EQ(run({"--print", "--device", "../named.out", "prn"}).status, 0);
    EXPECT_EQ(readFile(root / "named.out"), INIT + std::string(COMPRESS) + "not the printer\r\n\r\f" + END);
    const ProgramResult control = run({"--print", "bad\x1b.txt"});
    EXPECT_EQ(control.status, 1);
    EXPECT_EQ(control.err, "kordane: 'bad'$'\\033''.txt': No such file or directory\n");
    // A file is never printed into itself.
    const ProgramResult itself = run({"--print", "--device", "a.txt", "a.txt"});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(itself.err, "kordane: printing a.txt\nkordane: a.txt: is the output file itself\n");
    EXPECT_EQ(readFile(files / "a.txt"), "alpha\n" + std::string(INIT) + COMPRESS + END);
    if (fs::exists("/dev/full")) {
        // A device that takes nothing: the codes and the text are refused.
        const ProgramResult full = run({"--print", "--device", "/dev/full", "a.txt"});
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("kordane: a.txt: printer not ready: /dev/full did not take the text\n"),
                  std::string::npos)
            << full.err;
    }
}

// A FIFO as the device, read by the test a little at a time, holds the run in its writes.
class FifoPrint : public PrintCommand {
protected:
    void SetUp() override {
        PrintCommand::SetUp();
        for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
        file("long.txt", text);
        fifo = root / "printer.fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        writeSettings();
        program = std::make_unique<ProgramRun>(
            std::vector<std::string>{KORDANE_BINARY, "--print", "--device", fifo.string(), "long.txt"},
            environment(), files.string());
        ASSERT_TRUE(program->started());
    }
    void TearDown() override {
        if (reader >= 0) close(reader);
        program.reset();
        PrintCommand::TearDown();
    }
    // Reads what the run writes until it has sent at least count bytes.
    void readAtLeast(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            char buffer[4096];
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, size_t(n));
            if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(got.size(), count) << "the run did not get going";
    }
    int heldOnceStill();
    // Reads the rest, to the end of the run.
    void readToTheEnd() {
        fcntl(reader, F_SETFL, 0);
        char buffer[4096];
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    }

    // The run signalled part-way: it ejects the page, sends the end code and exits with 1.
    void interruptWith(int signalNumber) {
        readAtLeast(100000);
        if (HasFatalFailure()) return;
        program->signal(signalNumber);
        readToTheEnd();
        const ProgramResult result = program->wait();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "kordane: printing long.txt\n"
                  "kordane: interrupted: the run ends; interrupt again to end it at once\n"
                  "kordane: long.txt: interrupted: the page was ejected and the run ended\n");
        EXPECT_LT(got.size(), text.size()) << "the run was not cut short";
        EXPECT_EQ(got.rfind(INIT + std::string(COMPRESS), 0), 0u);
        // The page is ejected, then the end code; no carriage return of a finished file.
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got.substr(got.size() - 3), std::string("\f") + END);
    }

    std::string text;
    fs::path fifo;
    int reader = -1;
    std::unique_ptr<ProgramRun> program;
    std::string got;
};

TEST_F(FifoPrint, CtrlCInALongRunEjectsThePageSendsTheEndCodeAndExits1) { interruptWith(SIGINT); }

TEST_F(FifoPrint, SigtermEndsTheRunAsCtrlCDoes) { interruptWith(SIGTERM); }

// The bytes the FIFO holds once the run has stopped writing into it (nobody reads).
int FifoPrint::heldOnceStill() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int pending = -1;
    for (int steady = 0; steady < 20 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int now = 0;
        ioctl(reader, FIONREAD, &now);
        steady = now == pending ? steady + 1 : 0;
        pending = now;
    }
    return pending;
}

// Nothing is read now: once the FIFO holds all it can the rest of the run's text waits for
// room. The first signal gives it up; the page's eject and the end code follow as soon as
// the device takes bytes again.
TEST_F(FifoPrint, ACtrlCEndsARunThatABusyDeviceHolds) {
    ASSERT_NO_FATAL_FAILURE(readAtLeast(100000));
    const size_t before = got.size();
    const int held = heldOnceStill();
    ASSERT_GT(held, 0) << "the run wrote nothing more";
    program->signal(SIGINT);
    ASSERT_TRUE(
        program->waitForError("kordane: interrupted: the run ends; interrupt again to end it at once\n"));
    readToTheEnd();
    const ProgramResult result = program->wait();
    EXPECT_EQ(result.status, 1) << result.err;
    // After the signal: the tail of the line the formatter held, the eject and the end code;
    // none of the block the device held back.
    const size_t after = got.size() - before - size_t(held);
    EXPECT_LT(after, 40u) << got.substr(before + size_t(held));
    EXPECT_EQ(got.substr(got.size() - 3), std::string("\f") + END);
}

// Nobody reads for the device's time-out: the run ends as for a printer that is not ready.
TEST_F(FifoPrint, ADeviceThatTakesNothingForItsTimeOutIsAPrinterNotReady) {
    ASSERT_NO_FATAL_FAILURE(readAtLeast(100000));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(program->waitForError("did not take the text\n", 15000)) << "the run waited on";
    const ProgramResult result = program->wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_NE(result.err.find("kordane: long.txt: printer not ready: "), std::string::npos) << result.err;
}

TEST_F(FifoPrint, ASecondCtrlCEndsARunHeldInAWrite) {
    ASSERT_NO_FATAL_FAILURE(readAtLeast(100000));
    // The first signal gives up the text the busy FIFO holds back; the page's eject waits
    // for the device, and the second signal ends the program at once.
    ASSERT_GT(heldOnceStill(), 0) << "the run wrote nothing more";
    program->signal(SIGINT);
    // The first signal is taken, and said, before the second is sent.
    ASSERT_TRUE(
        program->waitForError("kordane: interrupted: the run ends; interrupt again to end it at once\n"));
    program->signal(SIGINT);
    readToTheEnd();
    const ProgramResult result = program->wait();
    EXPECT_EQ(result.signal, SIGINT) << "exit status " << result.status << ": " << result.err;
    EXPECT_EQ(result.err,
              "kordane: printing long.txt\n"
              "kordane: interrupted: the run ends; interrupt again to end it at once\n")
        << "the second signal ends the program without a word";
}

// The reader of the FIFO goes away part-way: the write that finds no reader fails, and the
// run ends as for a printer that stopped, never by the broken pipe's signal.
TEST_F(FifoPrint, AReaderThatGoesAwayIsAPrinterNotReadyAndExit1) {
    ASSERT_NO_FATAL_FAILURE(readAtLeast(100000));
    close(reader);
    reader = -1;
    const ProgramResult result = program->wait();
    EXPECT_EQ(result.signal, 0) << "the program was ended by signal " << result.signal;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "kordane: printing long.txt\n"
              "kordane: long.txt: printer not ready: " +
                  quotedName(fifo.string()) + " did not take the text\n");
}

// A scheduler that takes the connection and never answers: --print ends with exit 1 within
// the scheduler's time-out, naming the printer and why, for the default queue and a named one.
TEST_F(PrintCommand, ASilentSchedulerIsAPrinterNotReadyWithinItsTimeOut) {
    file("a.txt", "first file\n");
    SilentScheduler silent;
    ASSERT_TRUE(silent.listening());
    for (const char* device : {"cups:", "cups:Office"}) {
        const auto started = std::chrono::steady_clock::now();
        const ProgramResult result =
            run({"--print", "--device", device, "a.txt"}, {"CUPS_SERVER=" + silent.socketPath()});
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_LT(waited, std::chrono::seconds(10)) << device;
        std::printf("--print --device %s ended after %.2f s\n", device,
                    std::chrono::duration<double>(waited).count());
        EXPECT_EQ(result.status, 1) << device;
        EXPECT_NE(result.err.find(std::string(device) + ": printer not ready"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("did not answer within 5 seconds"), std::string::npos) << result.err;
    }
}

class CupsPrintCommand : public PrintCommand {
protected:
    void SetUp() override {
        PrintCommand::SetUp();
        std::string whyNot;
        server = CupsServer::startForTest(whyNot);
        if (!server) GTEST_SKIP() << whyNot;
        capture = root / "capture.bin";
        ASSERT_TRUE(server->addRawQueue("rawq", capture.string()));
    }
    void TearDown() override {
        if (server) server->stop();
        PrintCommand::TearDown();
    }
    ProgramResult print(const std::vector<std::string>& arguments, const std::string& devices = {}) {
        std::vector<std::string> extra{"CUPS_SERVER=" + server->socketPath()};
        if (!devices.empty()) extra.push_back("KORDDEVICES=" + devices);
        return run(arguments, extra);
    }
    std::unique_ptr<CupsServer> server;
    fs::path capture;
};

TEST_F(CupsPrintCommand, ARawQueueGetsOneJobOfTheRunsBytesNamedAfterTheFirstFile) {
    file("a.txt", "first file\n");
    file("b.txt", "second\n");
    const int before = server->jobCount();
    const ProgramResult result = print({"--print", "--device", "cups:rawq", "a.txt", "b.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), before + 1);
    EXPECT_EQ(readFile(capture),
              INIT + std::string(COMPRESS) + "first file\r\n\r\f" + "second\r\n\r\f" + END);
    EXPECT_EQ(readFile(capture.string() + ".titles"), "a.txt\n");
    // The set device LPT1 to the same queue: a second job, the same bytes.
    const ProgramResult lpt1 = print({"--print", "a.txt", "b.txt"}, "LPT1=cups:rawq");
    ASSERT_EQ(lpt1.status, 0) << lpt1.err;
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), before + 2);
    const std::string once = INIT + std::string(COMPRESS) + "first file\r\n\r\f" + "second\r\n\r\f" + END;
    EXPECT_EQ(readFile(capture), once + once);
}

TEST_F(CupsPrintCommand, AStoppedSchedulerIsAPrinterNotReadyNamingTheDevice) {
    file("a.txt", "first file\n");
    server->stop();
    const ProgramResult named = print({"--print", "--device", "cups:rawq", "a.txt"});
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("cups:rawq: printer not ready"), std::string::npos) << named.err;
    const ProgramResult lpt1 = print({"--print", "a.txt"}, "LPT1=cups:rawq");
    EXPECT_EQ(lpt1.status, 1);
    EXPECT_NE(lpt1.err.find("Lpt1 (cups:rawq): printer not ready"), std::string::npos) << lpt1.err;
    EXPECT_FALSE(fs::exists(capture));
}

}  // namespace
}  // namespace kd::test
