// The print libraries (libcups, cairo, fontconfig, libpaper) are opened only when a print,
// a PDF or a queue first needs them: a run that prints nothing loads none of them, and a
// print that finds one missing (hidden from the program in a mount namespace of the
// test's own) or lacking the functions it calls fails as a printer not ready, with the
// library named, and prints nothing.
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "support/cups_server.h"
#include "support/print_libraries.h"

namespace kd::test {
namespace {

constexpr const char* TEXT = "Printed once the libraries are there\n";
constexpr const char* CANNOT_LOAD = "the print library cannot be loaded: ";

// In a mount namespace of its own, the loader's directory is laid over with one in which
// the named files do not exist (overlay whiteouts); then the command runs. The scratch
// directory holds the whiteouts, on a tmpfs of the namespace's own.
constexpr const char* HIDING_SCRIPT = R"(set -e
scratch=$1 libraries=$2
shift 2
mount -t tmpfs none "$scratch"
mkdir "$scratch/hidden"
while [ "$1" != -- ]; do mknod "$scratch/hidden/$1" c 0 0; shift; done
shift
mount -t overlay overlay -o "lowerdir=$scratch/hidden:$libraries" "$libraries"
exec "$@")";

class PrintLibraries : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        config.headerOff = 1;
        file("report.txt", TEXT);
    }

    // The program run with the libraries of those sonames missing, as on a system without
    // them; status 2 from the script when the namespace cannot be made.
    ProgramResult runWithout(const std::vector<std::string>& sonames,
                             const std::vector<std::string>& arguments,
                             const std::vector<std::string>& extraEnv = {}) {
        writeSettings();
        const fs::path scratch = root / "hiding";
        fs::create_directories(scratch);
        std::vector<std::string> argv = {
            programOnPath("unshare"), "-m", "sh", "-c", HIDING_SCRIPT, "sh", scratch.string(),
            libraryDirectory(sonames)};
        argv.insert(argv.end(), sonames.begin(), sonames.end());
        argv.insert(argv.end(), {"--", KORDANE_BINARY});
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = extraEnv;
        const std::vector<std::string> own = environment();
        env.insert(env.end(), own.begin(), own.end());
        return ProgramRun(argv, env, files.string()).wait();
    }

    // Skips the test where no library can be hidden (not root, no mount namespaces or overlayfs).
    void requireHiding(const std::string& soname) {
        if (getuid() != 0 || programOnPath("unshare").empty())
            GTEST_SKIP() << "hiding a library needs root and unshare";
        if (libraryPath(soname).empty()) GTEST_SKIP() << soname << " is not installed";
        const ProgramResult probe = runWithout({soname}, {"--version"});
        if (probe.status != 0) GTEST_SKIP() << "cannot hide a library here: " << probe.err;
    }

    // The one directory the loader finds the libraries in, behind its links.
    static std::string libraryDirectory(const std::vector<std::string>& sonames) {
        std::set<std::string> directories;
        for (const std::string& soname : sonames)
            directories.insert(fs::canonical(libraryPath(soname)).parent_path().string());
        EXPECT_EQ(directories.size(), 1u) << "the libraries lie in one directory";
        return *directories.begin();
    }
};

TEST_F(PrintLibraries, ARunThatPrintsNothingLoadsNoneAndAPrintOpensOnlyWhatItUses) {
    const std::string cups = sonameOf(PrintLibrary::cups);
    const std::string paper = sonameOf(PrintLibrary::paper);
    const std::set<std::string> drawing = [&] {
        std::set<std::string> sonames = {sonameOf(PrintLibrary::fontconfig), sonameOf(PrintLibrary::cairo)};
        if (!paper.empty()) sonames.insert(paper);
        return sonames;
    }();
    struct Case {
        std::vector<std::string> arguments;
        std::set<std::string> opened;
    };
    std::vector<Case> cases = {
        {{"--format", "report.txt"}, {}},
        {{"--preview", "report.txt"}, {}},
        {{"--format", "--pdf", "report.txt"}, drawing},
        {{"--print", "--device", "pdf:" + (root / "out.pdf").string(), "report.txt"}, drawing},
    };
    // Asking for a queue opens libcups, even with no scheduler there to answer.
    if (!cups.empty()) cases.push_back({{"--print", "--device", "raw:cups:nosuch", "report.txt"}, {cups}});
    for (const Case& c : cases) {
        const ProgramResult result =
            run(c.arguments, {"LD_DEBUG=files", "CUPS_SERVER=" + (root / "no-scheduler.sock").string()});
        EXPECT_EQ(librariesOpened(result.err, KORDANE_BINARY), c.opened) << c.arguments.front() << result.err;
        if (!c.opened.empty()) continue;
        for (const std::string& soname : {cups, sonameOf(PrintLibrary::cairo)}) {
            if (soname.empty()) continue;
            EXPECT_EQ(result.err.find("file=" + soname), std::string::npos) << "loaded at all: " << soname;
        }
    }
}

TEST_F(PrintLibraries, AMissingDrawingLibraryFailsThePdfWithItsName) {
    const std::string fontconfig = sonameOf(PrintLibrary::fontconfig);
    requireHiding(fontconfig);
    const fs::path pdf = root / "out.pdf";
    std::vector<std::string> missing = {sonameOf(PrintLibrary::cairo), fontconfig};
    if (!sonameOf(PrintLibrary::paper).empty()) missing.push_back(sonameOf(PrintLibrary::paper));
    for (const std::string& soname : missing) {
        const std::string cause = CANNOT_LOAD + soname + ": cannot open shared object file";
        const ProgramResult printed =
            runWithout({soname}, {"--print", "--device", "pdf:" + pdf.string(), "report.txt"});
        EXPECT_EQ(printed.status, 1) << soname;
        EXPECT_NE(printed.err.find("printer not ready: " + cause), std::string::npos) << printed.err;
        EXPECT_FALSE(fs::exists(pdf)) << soname;
        const ProgramResult rendered = runWithout({soname}, {"--format", "--pdf", "report.txt"});
        EXPECT_EQ(rendered.status, 1) << soname;
        EXPECT_EQ(rendered.out, "") << soname;
        EXPECT_NE(rendered.err.find("kordane: cannot render PDF: " + cause), std::string::npos)
            << rendered.err;
    }
    // What prints no PDF runs without any of them.
    const ProgramResult formatted = runWithout(missing, {"--format", "report.txt"});
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_EQ(formatted.out, run({"--format", "report.txt"}).out);
}

TEST_F(PrintLibraries, AMissingLibcupsFailsThePrintToAQueueWithItsName) {
    const std::string cups = sonameOf(PrintLibrary::cups);
    if (cups.empty()) GTEST_SKIP() << "built without libcups: queues are reached through lp";
    requireHiding(cups);
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = CupsServer::startForTest(whyNot);
    if (!server) GTEST_SKIP() << whyNot;
    const fs::path raw = root / "raw.bin", laser = root / "laser.bin";
    ASSERT_TRUE(server->addRawQueue("rawq", raw.string()));
    ASSERT_TRUE(server->addDriverQueue("laser", laser.string(), GENERIC_PDF_PPD));
    for (const char* device : {"cups:rawq", "raw:cups:rawq", "cups:laser", "pdf:cups:laser"}) {
        const ProgramResult result = runWithout({cups}, {"--print", "--device", device, "report.txt"},
                                                {"CUPS_SERVER=" + server->socketPath()});
        EXPECT_EQ(result.status, 1) << device;
        EXPECT_NE(result.err.find(std::string(device) + ": printer not ready: " + CANNOT_LOAD + cups +
                                  ": cannot open shared object file"),
                  std::string::npos)
            << device << ": " << result.err;
    }
    EXPECT_EQ(server->jobCount(), 0);
    EXPECT_FALSE(fs::exists(raw));
    EXPECT_FALSE(fs::exists(laser));
    // The same queue prints once libcups is there: the bytes a file device gets.
    const ProgramResult printed =
        run({"--print", "--device", "cups:rawq", "report.txt"}, {"CUPS_SERVER=" + server->socketPath()});
    EXPECT_EQ(printed.status, 0) << printed.err;
    ASSERT_TRUE(server->waitUntilJobsDone());
    const fs::path file = root / "file.out";
    ASSERT_EQ(run({"--print", "--device", file.string(), "report.txt"}).status, 0);
    EXPECT_EQ(readFile(raw), readFile(file));
    EXPECT_NE(readFile(raw).find("Printed once the libraries are there"), std::string::npos);
}

// A library of the right name that lacks the functions: another real library put in its
// place, found first through LD_LIBRARY_PATH.
TEST_F(PrintLibraries, ALibraryWithoutTheFunctionsFailsThePrintWithTheMissingName) {
    const std::string standIn = libraryPath(sonameOf(PrintLibrary::fontconfig));
    ASSERT_FALSE(standIn.empty());
    const fs::path impostors = root / "impostors";
    fs::create_directories(impostors);
    struct Case {
        PrintLibrary library;
        std::string device;
    };
    const Case cases[] = {
        {PrintLibrary::cups, "cups:rawq"},
        {PrintLibrary::paper, "pdf:" + (root / "out.pdf").string()},
    };
    for (const Case& c : cases) {
        const std::string soname = sonameOf(c.library);
        if (soname.empty()) continue;  // the build has no such library to lack
        fs::remove_all(impostors);
        fs::create_directories(impostors);
        fs::create_symlink(standIn, impostors / soname);
        const ProgramResult result =
            run({"--print", "--device", c.device, "report.txt"}, {"LD_LIBRARY_PATH=" + impostors.string()});
        EXPECT_EQ(result.status, 1) << soname;
        EXPECT_NE(
            result.err.find("printer not ready: " + std::string(CANNOT_LOAD) + soname + " has no function "),
            std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(fs::exists(root / "out.pdf"));
}

}  // namespace
}  // namespace kd::test
