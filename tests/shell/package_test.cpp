// The Debian package: built from this build with CPack, it holds the program, the manual
// page, the bash completion, the README, the copyright and the changelog and nothing else;
// it depends on the package of every shared library the program needs, those it links and
// those it opens when it first prints (as dpkg-shlibdeps found them); lintian finds no
// error in it; and the program unpacked from it runs without the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "help/title_screen.h"
#include "support/print_libraries.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

ProgramResult runTool(const std::vector<std::string>& argv, const std::string& directory = {}) {
    return ProgramRun(argv, {"LC_ALL=C.UTF-8"}, directory).wait();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The package names of a Depends field ("libc6 (>= 2.34), libpaper1" gives both names).
std::set<std::string> dependedOn(const std::string& depends) {
    std::set<std::string> names;
    std::istringstream in(depends);
    for (std::string item; std::getline(in, item, ',');) {
        const size_t start = item.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        names.insert(item.substr(start, item.find_first_of(" (\n", start) - start));
    }
    return names;
}

// The sonames of the shared libraries the program names as needed (its NEEDED entries).
std::set<std::string> librariesNeeded(const fs::path& program) {
    std::set<std::string> sonames;
    for (const std::string& line : linesOf(runTool({programOnPath("readelf"), "-d", program.string()}).out)) {
        const size_t open = line.find("(NEEDED)");
        if (open == std::string::npos) continue;
        const size_t from = line.find('[', open) + 1;
        sonames.insert(line.substr(from, line.find(']', from) - from));
    }
    return sonames;
}

// The sonames of the print libraries the program opens itself when it first needs them:
// those the loader saw it open while it rendered a PDF and asked for a CUPS queue.
std::set<std::string> librariesOpenedToPrint(const fs::path& program, const fs::path& directory) {
    const fs::path sample = directory / "opened.txt";
    writeFile(sample, "one\n");
    const std::vector<std::string> env = {"LD_DEBUG=files", "KORDDATA=" + directory.string(),
                                          "CUPS_SERVER=" + (directory / "no-scheduler.sock").string()};
    std::set<std::string> sonames;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--format", "--pdf", sample.string()},
          std::vector<std::string>{"--print", "--device", "raw:cups:nosuch", sample.string()}}) {
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::set<std::string> opened =
            librariesOpened(ProgramRun(argv, env).wait().err, program.string());
        sonames.insert(opened.begin(), opened.end());
    }
    return sonames;
}

// The Debian packages that hold the libraries, where the loader finds them, owned as
// dpkg -S says.
std::set<std::string> packagesOf(const std::set<std::string>& sonames) {
    std::set<std::string> packages;
    for (const std::string& soname : sonames) {
        const std::string library = libraryPath(soname);
        if (library.empty()) continue;
        // dpkg knows a file by the path its package gives, which may go through a link.
        std::string owner = runTool({programOnPath("dpkg"), "-S", library}).out;
        if (owner.empty())
            owner = runTool({programOnPath("dpkg"), "-S", fs::canonical(library).string()}).out;
        // "libcups2:amd64: /usr/lib/x86_64-linux-gnu/libcups.so.2"
        if (!owner.empty()) packages.insert(owner.substr(0, owner.find_first_of(":,")));
    }
    return packages;
}

class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "ldd", "dpkg", "readelf"})
            if (programOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh)";
        directory_ = std::make_unique<TestDirectory>("kd-package");
        const fs::path build = fs::path(KORDANE_BINARY).parent_path();
        const ProgramResult made = runTool({programOnPath("cpack"), "-G", "DEB", "--config",
                                            (build / "CPackConfig.cmake").string(), "-B", out().string()});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        package_ = out() / (std::string("kordane_") + VERSION_NUMBER + "_" + architecture() + ".deb");
        ASSERT_TRUE(fs::exists(package_)) << made.out;
    }

    fs::path out() const { return directory_->path() / "out"; }
    static std::string architecture() {
        std::string arch = runTool({programOnPath("dpkg"), "--print-architecture"}).out;
        return arch.substr(0, arch.find('\n'));
    }

    std::unique_ptr<TestDirectory> directory_;
    fs::path package_;
};

TEST_F(DebianPackage, HoldsTheProgramItsPageCompletionAndDocuments) {
    const ProgramResult listed = runTool({programOnPath("dpkg-deb"), "--contents", package_.string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> files;
    for (const std::string& line : linesOf(listed.out)) {
        if (line.empty() || line[0] == 'd') continue;  // directories
        files.push_back(line.substr(line.find("./")));
        EXPECT_NE(line.find(" root/root "), std::string::npos) << "owned by root: " << line;
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{
                         "./usr/bin/kordane", "./usr/share/bash-completion/completions/kordane",
                         "./usr/share/doc/kordane/README.md", "./usr/share/doc/kordane/changelog.gz",
                         "./usr/share/doc/kordane/copyright", "./usr/share/man/man1/kordane.1.gz"}));
    const ProgramResult fields = runTool(
        {programOnPath("dpkg-deb"), "--field", package_.string(), "Package", "Version", "Architecture"});
    EXPECT_EQ(fields.out, std::string("Package: kordane\nVersion: ") + VERSION_NUMBER +
                              "\nArchitecture: " + architecture() + "\n");
}

TEST_F(DebianPackage, DependsOnThePackageOfEverySharedLibraryTheProgramLoads) {
    const std::string depends =
        runTool({programOnPath("dpkg-deb"), "--field", package_.string(), "Depends"}).out;
    const std::set<std::string> named = dependedOn(depends);
    const std::set<std::string> neededSonames = librariesNeeded(KORDANE_BINARY);
    const std::set<std::string> openedSonames = librariesOpenedToPrint(KORDANE_BINARY, directory_->path());
    for (const std::string& soname : openedSonames)
        EXPECT_FALSE(neededSonames.count(soname)) << soname << " is opened when printing, not at start-up";
    const std::set<std::string> needed = packagesOf(neededSonames);
    const std::set<std::string> opened = packagesOf(openedSonames);
    ASSERT_FALSE(needed.empty()) << "no library of the program was found";
    for (const char* library : {"libc6", "libstdc++6"})
        EXPECT_TRUE(needed.count(library)) << library << " is linked, so the check sees it";
    for (const char* library : {"libcairo2", "libfontconfig1"})
        EXPECT_TRUE(opened.count(library)) << library << " is opened to print, so the check sees it";
    EXPECT_FALSE(needed.count("libxcb1") || opened.count("libxcb1"))
        << "a library of a library is that library's to depend on";
    for (const std::string& package : opened)
        EXPECT_TRUE(named.count(package)) << package << " in " << depends;
    for (const std::string& package : needed)
        EXPECT_TRUE(named.count(package)) << package << " in " << depends;
    // Versioned where the libraries' symbols say from which version on, the opened ones too.
    EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
    EXPECT_NE(depends.find("libcairo2 (>= "), std::string::npos) << depends;
}

TEST_F(DebianPackage, LintianFindsNoError) {
    const std::string lintian = programOnPath("lintian");
    if (lintian.empty()) GTEST_SKIP() << "lintian is not installed (scripts/deps.sh)";
    const ProgramResult checked = runTool({lintian, "--no-tag-display-limit", package_.string()});
    for (const std::string& line : linesOf(checked.out)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(checked.status, 2) << checked.err;
}

TEST_F(DebianPackage, TheUnpackedProgramRunsWithoutTheBuildTree) {
    const fs::path root = directory_->path() / "root";
    ASSERT_EQ(runTool({programOnPath("dpkg-deb"), "--extract", package_.string(), root.string()}).status, 0);
    const fs::path program = root / "usr/bin/kordane";
    const ProgramResult version = runTool({program.string(), "--version"}, "/");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("kordane ") + VERSION_NUMBER + "\n");
    const fs::path sample = directory_->path() / "sample.txt";
    writeFile(sample, "one\ntwo\n");
    const ProgramResult preview = runTool({program.string(), "--preview", sample.string()}, "/");
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(preview.out, "1 1 1 1 " + sample.string() + "\n");
    // It opens the print libraries from where the system keeps them.
    const ProgramResult pdf = runTool({program.string(), "--format", "--pdf", sample.string()}, "/");
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out.rfind("%PDF-", 0), 0u) << pdf.err;
    EXPECT_EQ(
        runTool({programOnPath("gzip"), "-dc", (root / "usr/share/man/man1/kordane.1.gz").string()}).out,
        readFile(fs::path(KORDANE_SOURCE_DIR) / "doc/kordane.1"));
    EXPECT_EQ(readFile(root / "usr/share/bash-completion/completions/kordane"),
              readFile(fs::path(KORDANE_SOURCE_DIR) / "completion/kordane"));
}

}  // namespace
}  // namespace kd::test
