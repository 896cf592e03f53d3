// A redirected run of several files without a screen, in process and as
// `kordane --format`.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings.h"
#include "format/format_run.h"
#include "format/print_job_state.h"
#include "platform/dos.h"
#include "support/print_fixture.h"
#include "support/printer_code.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

class FormatRun : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // A directory of its own: other checkouts may run the same test at the same time.
        owned_ = std::make_unique<TestDirectory>("kd-format");
        directory = owned_->path();
    }
    void TearDown() override {
        owned_.reset();
        PrintTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path path = directory / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path directory;

private:
    std::unique_ptr<TestDirectory> owned_;
};

TEST_F(FormatRun, StateCarriesFromFileToFile) {
    settings.printMode = 3;
    const std::string a = file("a.txt", "x\n\n");
    const std::string b = file("b.txt", "\ny\n");
    EXPECT_TRUE(formatFiles({a, b}).empty());
    // The empty lines at the end of a and at the start of b are one run of them.
    EXPECT_EQ(visible(written()), visible("x\r\ny\r\n"));
}

TEST_F(FormatRun, CodesAndFinalFormFeedsUnlessSkippedOnRedirect) {
    settings.printMode = 1;
    setCode(settings, PrinterCodeSlot::initCode, {27, '@'});
    setCode(settings, PrinterCodeSlot::endCode, {27, 'Z'});
    const std::string a = file("a.txt", "one\n");
    const std::string b = file("b.txt", "two");
    settings.skipCodesOnRedirect = 0;
    formatFiles({a, b});
    EXPECT_EQ(visible(written()), visible("\x1b@one\r\n\ftwo\f\x1bZ"));
    sink.bytes.clear();
    settings.skipCodesOnRedirect = 1;
    formatFiles({a, b});
    EXPECT_EQ(visible(written()), visible("one\r\ntwo"));
}

TEST_F(FormatRun, NoFinalFormFeedAfterAPageEnd) {
    settings.printMode = 1;
    settings.skipCodesOnRedirect = 0;
    settings.printLines = 2;
    formatFiles({file("a.txt", "one\n")});
    EXPECT_EQ(visible(written()), visible("one\f\r\n"));
}

TEST_F(FormatRun, UnreadableFileIsReportedAndTheOthersWritten) {
    settings.printMode = 1;
    const std::vector<FormatFailure> failures =
        formatFiles({file("a.txt", "one\n"), (directory / "missing.txt").string(), file("c.txt", "three\n")});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].fileName.find("missing.txt"), std::string::npos);
    EXPECT_EQ(visible(written()), visible("one\r\nthree\r\n"));
}

// The files come as the shell gives them: host paths, relative ones from the start
// directory, whatever the characters DOS would read as separators, drives or devices.
TEST_F(FormatRun, FilesAreHostPathsNeverDosPaths) {
    settings.printMode = 1;
    dos::setHostWorkingDirectory(directory.string());
    dos::resetDosState();
    const std::string backslash = file("back\\slash", "one\n");
    file("prn", "two\n");
    file("c:x", "three\n");
    const std::vector<FormatFailure> failures = formatFiles({"back\\slash", "prn", "c:x", backslash});
    dos::setHostWorkingDirectory("");
    dos::resetDosState();
    for (const FormatFailure& failure : failures) ADD_FAILURE() << failure.fileName << ": " << failure.reason;
    EXPECT_EQ(visible(written()), visible("one\r\ntwo\r\nthree\r\none\r\n"));
}

// From the command line the header names each file by the path as typed, case and long
// names kept: the sheet can be matched to the file.
TEST_F(FormatRun, HeaderNamesEachFileByThePathAsTyped) {
    settings.printMode = 1;
    settings.headerOff = 0;
    const std::string path = file("UTF-8-demo.txt", "x\n");
    formatFiles({path});
    const std::string out = written();
    // Five lines of 78 characters and their line ends, then the empty sixth line.
    const size_t headerBytes = 5 * 80 + 2;
    ASSERT_EQ(out.size(), headerBytes + 3);
    const std::string shown =
        path.size() <= 59 ? path : path.substr(0, 28) + "..." + path.substr(path.size() - 28);
    EXPECT_EQ(out.substr(80, 18 + shown.size()), cp437("│ Filename:     │ ") + shown);
    EXPECT_EQ(out.substr(headerBytes), "x\r\n");
}

TEST_F(FormatRun, DeleteLeftMarginUsesTheMeasuredMargin) {
    settings.printMode = 1;
    settings.deleteLeftMargin = 1;
    // Every line from the second on starts with four blanks: the margin measured is 4.
    formatFiles({file("m.txt", "head\n    one\n    two\n      three\n")});
    EXPECT_EQ(visible(written()), visible("head\r\none\r\ntwo\r\n  three\r\n"));
}

// The command itself, when the program has been built.
std::string runCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

TEST_F(FormatRun, CommandLineReadsTheSettingsFileAndTakesAMode) {
    if (!fs::exists(KORDANE_BINARY)) GTEST_SKIP() << "kordane not built at " << KORDANE_BINARY;
    Settings stored = builtInSettings();
    stored.printMode = 3;
    stored.lineNumbers = 1;
    std::ofstream(directory / "kord6.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.bytes()), SETTINGS_BYTES);
    const std::string text = file("t.txt", "a\n\n\nb\n");
    const std::string run =
        "KORDDATA=" + directory.string() + " KORDCOLORS=16 " + KORDANE_BINARY + " --format ";
    int status = -1;
    EXPECT_EQ(visible(runCommand(run + text, status)), visible("\r\n    1 a\r\n    2 b\r\n    3 "));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(visible(runCommand(run + "--mode 1 " + text, status)),
              visible("\r\n    1 a\r\n    2\r\n    3\r\n    4 b\r\n    5 "));
    runCommand(run + text + " " + (directory / "missing").string() + " 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    runCommand(run + "--mode 7 " + text + " 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string refused = runCommand(std::string(KORDANE_BINARY) + " --what 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(refused.find("unrecognized option '--what'"), std::string::npos) << refused;
    const std::string usage = runCommand(std::string(KORDANE_BINARY) + " --help", status);
    EXPECT_NE(usage.find("--format [--mode N] [--pdf] FILE..."), std::string::npos) << usage;
    if (fs::exists("/dev/full")) {
        // A full disk under standard output: reported, not taken for success.
        const std::string message = runCommand(run + text + " 2>&1 >/dev/full", status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
    }
}

// A name that cannot be read is quoted as coreutils quotes it: no byte of it reaches the
// terminal as a control.
TEST_F(FormatRun, FailingNamesAreQuotedInMessages) {
    if (!fs::exists(KORDANE_BINARY)) GTEST_SKIP() << "kordane not built at " << KORDANE_BINARY;
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain-1.txt", "plain-1.txt"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"t\x1b]0;owned\x07x", "'t'$'\\033'']0;owned'$'\\a''x'"},
        {"\x1b"
         "c",
         "$'\\033''c'"},
        {"bad\xff", "'bad'$'\\377'"},
        {"c1\xc2\x9b", "'c1'$'\\302'$'\\233'"},
    };
    for (const Case& c : cases) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            // In the test's own directory, where no such file is.
            dup2(pipeFds[1], 2);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            if (chdir(directory.c_str()) != 0) _exit(126);
            setenv("KORDDATA", directory.c_str(), 1);
            execl(KORDANE_BINARY, KORDANE_BINARY, "--format", c.name.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string message;
        char buffer[512];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, size_t(n));
        close(pipeFds[0]);
        waitpid(run, nullptr, 0);
        EXPECT_EQ(message, "kordane: " + c.shown + ": No such file or directory\n") << visible(c.name);
    }
}

}  // namespace
}  // namespace kd::test
