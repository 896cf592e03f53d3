// The command line as a script meets it: the real binary run with each option and each
// wrong form of one, its exit status, what it writes on standard output and standard
// error, and no byte to a device when the command line is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/title_screen.h"
#include "support/program_run.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* HINT = "Try 'kordane --help' for more information.\n";

// A directory of its own with one text file, the settings read from it and every
// printer device leading to a file in it.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        directory =
            fs::path(::testing::TempDir()) /
            (std::string("kordane-cli-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        std::ofstream(directory / "notes.txt") << "one\ntwo\n";
    }
    void TearDown() override { fs::remove_all(directory); }

    std::vector<std::string> environment() const {
        const std::string device = (directory / "printer.out").string();
        return {"KORDDATA=" + directory.string(), "HOME=" + directory.string(),
                "XDG_CONFIG_HOME=" + directory.string(), "KORDCOLORS=16",
                "KORDDEVICES=LPT1=" + device + ";LPT2=" + device + ";PRN=" + device};
    }
    // Runs the binary in the directory; "FILE" in the arguments stands for notes.txt.
    ProgramResult run(std::vector<std::string> arguments) const {
        for (std::string& argument : arguments)
            if (argument == "FILE") argument = (directory / "notes.txt").string();
        return runKordane(arguments, environment(), directory.string());
    }
    bool deviceGotBytes() const { return fs::exists(directory / "printer.out"); }

    fs::path directory;
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

struct WrongLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // the line before the hint, without "kordane: "
};

TEST_F(CommandLine, WrongCommandLinesGetOneLineTheHintAndStatus2) {
    const WrongLine cases[] = {
        {"unknown option", {"--bogus"}, "unrecognized option '--bogus'"},
        {"unknown option with a value", {"--bogus=1", "FILE"}, "unrecognized option '--bogus=1'"},
        {"short option", {"-x"}, "invalid option '-x'"},
        {"short option among files", {"--format", "FILE", "-h"}, "invalid option '-h'"},
        {"missing mode", {"--format", "FILE", "--mode"}, "option '--mode' requires an argument"},
        {"value for a switch", {"--help=yes"}, "option '--help' does not take an argument"},
        {"value for an abbreviated switch",
         {"--form=1", "FILE"},
         "option '--format' does not take an argument"},
        {"mode out of range", {"--format", "--mode", "4", "FILE"}, "invalid print mode '4' (0 to 3)"},
        {"mode not a number", {"--format", "--mode=x", "FILE"}, "invalid print mode 'x' (0 to 3)"},
        {"empty mode", {"--format", "--mode=", "FILE"}, "invalid print mode '' (0 to 3)"},
        {"mode with a sign", {"--format", "--mode", "+1", "FILE"}, "invalid print mode '+1' (0 to 3)"},
        {"mode without a command", {"--mode", "1", "FILE"}, "--mode goes only with --format"},
        {"no file to format", {"--format"}, "--format needs at least one FILE"},
        {"no file after the mode", {"--format", "--mode", "1"}, "--format needs at least one FILE"},
        {"a file for the program", {"notes.txt"}, "unexpected argument 'notes.txt'"},
        {"a file for the test card", {"--check-terminal", "notes.txt"}, "unexpected argument 'notes.txt'"},
        {"two commands",
         {"--format", "FILE", "--check-terminal"},
         "--format and --check-terminal cannot be used together"},
    };
    for (const WrongLine& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": kordane " + joined(c.arguments));
        const ProgramResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "kordane: " + std::string(c.message) + "\n" + HINT);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(deviceGotBytes());
    }
}

TEST_F(CommandLine, HelpAndVersionOnStandardOutput) {
    const std::string version = std::string("kordane ") + VERSION_NUMBER + "\n";
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--version"}, {"--vers"}, {"--format", "FILE", "--version"}}) {
        SCOPED_TRACE(joined(arguments));
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, version);
        EXPECT_EQ(result.err, "");
    }
    // --help wins over every other command, --version included.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--he"}, {"--format", "FILE", "--help"}, {"--version", "--help"}}) {
        SCOPED_TRACE(joined(arguments));
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.rfind("Usage: kordane\n", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
        for (const char* option : {"--format", "--mode N", "--check-terminal", "--help", "--version"})
            EXPECT_NE(result.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
        EXPECT_FALSE(deviceGotBytes());
    }
}

TEST_F(CommandLine, OperandsAnywhereAndDoubleDashEndsTheOptions) {
    std::ofstream(directory / "--mode") << "dash\n";
    const ProgramResult plain = run({"--format", "FILE"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_NE(plain.out.find("one\r\ntwo\r\n"), std::string::npos);
    // The file before the option, as getopt-style tools take it.
    const ProgramResult after = run({"FILE", "--format"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, plain.out);
    // After "--" a name that looks like an option is a file.
    const ProgramResult dashed = run({"--format", "--", "--mode"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("dash\r\n"), std::string::npos);
    EXPECT_EQ(dashed.err, "");
}

}  // namespace
}  // namespace kd::test
