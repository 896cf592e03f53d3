// The command line as a script meets it: the real binary run with each option and each
// wrong form of one, its exit status, what it writes on standard output and standard
// error, and no byte to a device when the command line is wrong.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "command_fixture.h"
#include "help/title_screen.h"

namespace kd::test {
namespace {

// Second and last line of standard error for each wrong command line, compared byte for byte,
// final newline included.
constexpr const char* HINT = "Try 'kordane --help' for more information.\n";

class CommandLine : public CommandTest {
protected:
    // The base goes first: it creates files/, which file() writes into. The two short lines of
    // notes.txt are also what the --format test looks for in the output.
    void SetUp() override {
        CommandTest::SetUp();
        file("notes.txt", "one\ntwo\n");
    }
    // No printer device got a byte.
    bool devicesUntouched() const { return !fs::exists(lpt) && !fs::exists(root / "com.out"); }
};

// Puts one space between arguments and adds no quotes, so {"--copies", "2"} gives "--copies 2". It
// serves only the trace text of a failed check; the program gets the list itself.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

// One row of the table of errors. The arguments leave out the program's name, and name only labels
// the row in a failure.
struct WrongLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // the line before the hint, without "kordane: "
};

TEST_F(CommandLine, WrongCommandLinesGetOneLineTheHintAndStatus2) {
    // Abbreviations are tried on both sides of the limit: "--pr" fits --print and --preview, "--p"
    // fits --pdf as well, while "--prin" fits --print alone and so gets as far as the complaint
    // about its value. Numbers are tried just outside their ranges: mode 4 for 0 to 3, copies 0
    // and 100 for 1 to 99.
    const WrongLine cases[] = {
        {"unknown option", {"--bogus"}, "unrecognized option '--bogus'"},
        {"unknown option with a value",
         {"--print", "--bogus=1", "notes.txt"},
         "unrecognized option '--bogus=1'"},
        {"short option", {"-x"}, "invalid option '-x'"},
        {"short option among files", {"--print", "notes.txt", "-h"}, "invalid option '-h'"},
        {"ambiguous abbreviation", {"--pr", "notes.txt"}, "option '--pr' is ambiguous"},
        {"abbreviation of three", {"--p", "notes.txt"}, "option '--p' is ambiguous"},
        {"missing mode", {"--print", "notes.txt", "--mode"}, "option '--mode' requires an argument"},
        {"missing copies", {"--print", "notes.txt", "--copies"}, "option '--copies' requires an argument"},
        {"missing device", {"--print", "notes.txt", "--device"}, "option '--device' requires an argument"},
        {"value for a switch", {"--help=yes"}, "option '--help' does not take an argument"},
        {"value for an abbreviated switch",
         {"--prin=1", "notes.txt"},
         "option '--print' does not take an argument"},
        {"mode out of range", {"--print", "--mode", "4", "notes.txt"}, "invalid print mode '4' (0 to 3)"},
        {"mode not a number", {"--format", "--mode=x", "notes.txt"}, "invalid print mode 'x' (0 to 3)"},
        {"empty mode", {"--preview", "--mode=", "notes.txt"}, "invalid print mode '' (0 to 3)"},
        {"mode with a sign", {"--print", "--mode", "+1", "notes.txt"}, "invalid print mode '+1' (0 to 3)"},
        {"no copies", {"--print", "--copies", "0", "notes.txt"}, "invalid number of copies '0' (1 to 99)"},
        {"too many copies",
         {"--print", "--copies=100", "notes.txt"},
         "invalid number of copies '100' (1 to 99)"},
        {"copies not a number",
         {"--print", "--copies", "2x", "notes.txt"},
         "invalid number of copies '2x' (1 to 99)"},
        {"empty device", {"--print", "--device=", "notes.txt"}, "option '--device' needs a printer"},
        {"mode without a command",
         {"--mode", "1", "notes.txt"},
         "--mode goes only with --format, --print or --preview"},
        {"copies to format", {"--format", "--copies", "2", "notes.txt"}, "--copies goes only with --print"},
        {"pdf to print", {"--print", "--pdf", "notes.txt"}, "--pdf goes only with --format"},
        {"pdf without a command", {"--pdf"}, "--pdf goes only with --format"},
        {"device for the preview",
         {"--preview", "--device", "LPT1", "notes.txt"},
         "--device goes only with --print"},
        {"device without a command", {"--device", "LPT1"}, "--device goes only with --print"},
        {"nothing to print", {"--print"}, "--print needs at least one FILE"},
        {"nothing to print after the options",
         {"--print", "--copies", "2", "--device", "LPT1"},
         "--print needs at least one FILE"},
        {"nothing to count", {"--preview", "--mode", "1"}, "--preview needs at least one FILE"},
        {"nothing to format", {"--format"}, "--format needs at least one FILE"},
        {"a file for the program", {"notes.txt"}, "unexpected argument 'notes.txt'"},
        {"a file for the test card", {"--check-terminal", "notes.txt"}, "unexpected argument 'notes.txt'"},
        {"two commands",
         {"--print", "notes.txt", "--preview"},
         "--print and --preview cannot be used together"},
        {"format and print",
         {"--format", "--print", "notes.txt"},
         "--format and --print cannot be used together"},
    };
    // The rows share one directory, set up once. The checks are EXPECT, so a failing row doesn't
    // hide those after it.
    for (const WrongLine& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": kordane " + joined(c.arguments));
        const ProgramResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        // The whole of standard error is compared, so an extra line or a second complaint fails
        // too.
        EXPECT_EQ(result.err, "kordane: " + std::string(c.message) + "\n" + HINT);
        EXPECT_EQ(result.out, "");
        // Looks for the device files' existence, so even an empty one counts as touched. Nothing
        // removes them between rows: if one row creates a file, the rows after it fail here as
        // well, and the first failure is the one to read.
        EXPECT_TRUE(devicesUntouched());
    }
}

TEST_F(CommandLine, HelpAndVersionOnStandardOutput) {
    const std::string version = std::string("kordane ") + VERSION_NUMBER + "\n";
    // Covers the full option, an abbreviation of it, and --version given after a complete print
    // command, which must then print nothing.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--version"}, {"--vers"}, {"--print", "notes.txt", "--version"}}) {
        SCOPED_TRACE(joined(arguments));
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, version);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(devicesUntouched());
    }
    // --help wins over every other command, --version included.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--he"}, {"--print", "notes.txt", "--help"}, {"--version", "--help"}}) {
        SCOPED_TRACE(joined(arguments));
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        // With 0 as the start position, rfind can match only at the beginning of the text, so this
        // means "starts with".
        EXPECT_EQ(result.out.rfind("Usage: kordane\n", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
        // Each option must open a line of its own, indented by two spaces, so a mention in running
        // text doesn't count. The space after it keeps a longer option with the same beginning
        // from matching.
        for (const char* option : {"--print", "--preview", "--format", "--mode N", "--copies N",
                                   "--device DEV", "--pdf", "--check-terminal", "--help", "--version"})
            EXPECT_NE(result.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
        EXPECT_TRUE(devicesUntouched());
    }
}

TEST_F(CommandLine, OperandsAnywhereAndDoubleDashEndsTheOptions) {
    // The file is named exactly like an option that requires an argument; only the "--" before it
    // makes it an operand.
    file("--mode", "dash\n");
    const ProgramResult plain = run({"--format", "notes.txt"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The file's line feeds come out as carriage return and line feed. ASSERT stops the test here,
    // because the next run is judged against this output.
    ASSERT_NE(plain.out.find("one\r\ntwo\r\n"), std::string::npos);
    // The file before the option, as getopt-style tools take it.
    const ProgramResult after = run({"notes.txt", "--format"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, plain.out);
    // After "--" a name that looks like an option is a file.
    const ProgramResult dashed = run({"--format", "--", "--mode"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("dash\r\n"), std::string::npos);
    EXPECT_EQ(dashed.err, "");
}

// True when a running process holds this file open.
bool holdsOpen(pid_t pid, const fs::path& file) {
    std::error_code error;
    // With the error code, a process that has already gone gives an empty listing, and a
    // descriptor closed in the meantime gives an empty path, which matches nothing. The links hold
    // absolute, resolved paths and are compared as they stand, so file must be in that form too.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (fs::read_symlink(fd.path(), error) == file) return true;
    return false;
}

// A run that ends on its own browses no directory, so it holds no change notices, whose
// end would cost the process tens of milliseconds. The run is caught in the middle of its
// file: its start-up (the settings path, the drives, the file's path) is behind it, and its
// output waits for a reader.
TEST_F(CommandLine, AFormatRunHoldsNoChangeNotices) {
    std::string text;
    // 8000 lines of 45 bytes make 360,000 bytes, well over the 65,536 a Linux pipe holds by
    // default, so the program can't finish writing while nobody reads.
    for (int line = 0; line < 8000; ++line) text += "A line of text long enough to fill the pipe.\n";
    // The full path is for holdsOpen; the program gets the bare name, since it runs in files/.
    const fs::path long_ = files / file("Long text file.txt", text);
    // Needed here because the program is started directly. The fixture's run() hands back a
    // finished result, and this test needs the process while it is alive.
    writeSettings();
    ProgramRun run({KORDANE_BINARY, "--format", long_.filename().string()}, environment(), files.string());
    ASSERT_TRUE(run.started());
    // Limits the wait to 30 seconds, so a program that never opens the file fails the test instead
    // of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holdsOpen(run.pid(), long_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Asked again because the loop also ends at the deadline.
    ASSERT_TRUE(holdsOpen(run.pid(), long_)) << "the run never opened its file";
    // Must be counted before wait(), while the process still exists and is held up in its output.
    EXPECT_EQ(inotifyInstances(run.pid()), 0);
    // Reads the output, which lets the program go on to its end.
    const ProgramResult result = run.wait();
    EXPECT_EQ(result.status, 0) << result.err;
    // The added carriage returns alone make the output larger than the input, so an output cut
    // short at the pipe's size would fail here.
    EXPECT_GT(result.out.size(), text.size());
}

}  // namespace
}  // namespace kd::test
