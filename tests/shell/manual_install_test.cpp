// The manual page and the install: kordane.1 formats without a warning and names every
// option the program knows and its version; the install rules lay out bin/, share/man/man1/
// and the bash completion under the prefix, inside DESTDIR.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "help/title_screen.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The page in the source tree, which the install test also takes as the reference for the
// installed copy.
const fs::path MANUAL = fs::path(KORDANE_SOURCE_DIR) / "doc" / "kordane.1";

// The lines of --help that name an option ("  --mode N  ..."), as the option alone.
std::vector<std::string> optionsOfHelp() {
    // The list comes from the program itself, so an option added to --help without a manual entry
    // fails the test with no list to update here.
    const ProgramResult help = runKordane({"--help"}, {});
    std::vector<std::string> options;
    // In "  --mode N" the name starts at 2 and the next space is at 8, so 6 characters are kept:
    // "--mode".
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) options.push_back(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// The variables of the README's environment table ("| `NAME` | meaning |").
std::vector<std::string> variablesOfReadme() {
    std::istringstream lines(readFile(fs::path(KORDANE_SOURCE_DIR) / "README.md"));
    std::vector<std::string> variables;
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) inTable = line == "## Environment";
        if (inTable && line.rfind("| `", 0) == 0) variables.push_back(line.substr(3, line.find('`', 3) - 3));
    }
    return variables;
}

TEST(ManualPage, FormatsWithoutWarningsAndNamesEveryOption) {
    const std::string groff = programOnPath("groff");
    if (groff.empty()) GTEST_SKIP() << "groff is not installed (package groff-base; scripts/deps.sh)";
    const ProgramResult lint = ProgramRun({groff, "-ww", "-z", "-man", MANUAL.string()}, {"LC_ALL=C"}).wait();
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.err, "");

    const std::string page = readFile(MANUAL);
    EXPECT_NE(page.find(std::string(".TH KORDANE 1 ")), std::string::npos);
    EXPECT_NE(page.find(std::string("\"Kordane ") + VERSION_NUMBER + "\""), std::string::npos)
        << "the page's version is not " << VERSION_NUMBER;
    const std::vector<std::string> options = optionsOfHelp();
    ASSERT_GE(options.size(), 5u);
    for (std::string option : options) {
        // The page writes a dash as \-.
        for (size_t at = 0; (at = option.find('-', at)) != std::string::npos; at += 2)
            option.insert(at, "\\");
        EXPECT_TRUE(page.find("\n.TP\n.B " + option) != std::string::npos ||
                    page.find("\n.TP\n.BI " + option + " ") != std::string::npos)
            << option << " has no entry in kordane.1";
    }
    // Every variable the README's table names has its entry, and the page's own more.
    const std::vector<std::string> variables = variablesOfReadme();
    ASSERT_GE(variables.size(), 5u);
    for (const std::string& variable : variables)
        EXPECT_NE(page.find("\n.TP\n.B " + variable + "\n"), std::string::npos)
            << variable << " (README) has no entry in kordane.1";
    EXPECT_NE(page.find("\n.TP\n.B XDG_CONFIG_HOME\n"), std::string::npos);
    for (const char* section :
         {".SH OPTIONS", ".SH KEYS", ".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS", ".SH EXAMPLES"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
}

TEST(Install, LaysOutTheProgramAndTheManualPageUnderPrefixInDestdir) {
    const std::string cmake = programOnPath("cmake");
    if (cmake.empty()) GTEST_SKIP() << "cmake is not on PATH";
    const TestDirectory install("kordane-install");
    const fs::path& destdir = install.path();
    // The command make install runs, with the build this test belongs to.
    const fs::path build = fs::path(KORDANE_BINARY).parent_path();
    const ProgramResult installed = ProgramRun({cmake, "--install", build.string(), "--prefix", "/opt/kd"},
                                               {"DESTDIR=" + destdir.string()})
                                        .wait();
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    const fs::path program = destdir / "opt/kd/bin/kordane";
    const fs::path manual = destdir / "opt/kd/share/man/man1/kordane.1";
    EXPECT_TRUE(fs::is_regular_file(program));
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(readFile(manual), readFile(MANUAL));
    // No other file anywhere in DESTDIR.
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(destdir))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), destdir).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"opt/kd/bin/kordane",
                                               "opt/kd/share/bash-completion/completions/kordane",
                                               "opt/kd/share/man/man1/kordane.1"}));
    const ProgramResult version = ProgramRun({program.string(), "--version"}, {}).wait();
    EXPECT_EQ(version.out, std::string("kordane ") + VERSION_NUMBER + "\n");

    // make install hands PREFIX and DESTDIR to that command.
    const std::string make = programOnPath("make");
    if (!make.empty()) {
        const ProgramResult recipe =
            ProgramRun({make, "-n", "-s", "-C", KORDANE_SOURCE_DIR, "install", "BUILD=" + build.string(),
                        "PREFIX=/opt/kd", "DESTDIR=/staged"},
                       {})
                .wait();
        EXPECT_NE(recipe.out.find("DESTDIR=\"/staged\" cmake --install " + build.string() +
                                  " --prefix \"/opt/kd\""),
                  std::string::npos)
            << recipe.out;
    }
}

}  // namespace
}  // namespace kd::test
