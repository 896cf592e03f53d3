/*
 * Gives each test a world of its own: SetUp makes a fresh directory under /tmp and points KORDDATA
 * into it, and TearDown deletes it and puts the variable back. A test changes config freely, since
 * run writes it out before it starts the program in files/ with the fixture's environment. Tests
 * that start the program themselves must call writeSettings first.
 */
#include "command_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kd::test {

void CommandTest::SetUp() {
    const char* old = std::getenv("KORDDATA");
    hadKordData_ = old != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (old) oldKordData_ = old;
    // Short, so that a device's path fits the 40 characters of outputDevice.
    char pattern[] = "/tmp/kdcl-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    files = root / "files";
    lpt = root / "lpt.out";
    fs::create_directories(files);
    fs::create_directories(root / "data");
    setenv("KORDDATA", (root / "data").c_str(), 1);
    config = builtInSettings();
    config.pauseAtTitle = 0;
}

void CommandTest::TearDown() {
    fs::remove_all(root);
    if (hadKordData_)
        setenv("KORDDATA", oldKordData_.c_str(), 1);
    else
        unsetenv("KORDDATA");
}

std::string CommandTest::file(const std::string& name, const std::string& bytes) {
    std::ofstream(files / name, std::ios::binary) << bytes;
    return name;
}

void CommandTest::writeSettings() {
    const fs::path settingsFile = root / "data" / "kord6.dat";
    // The unnamed stream closes at the end of this statement, so the whole file is written before
    // a program can start.
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(config.bytes()), SETTINGS_BYTES);
    chmod(settingsFile.c_str(), 0600);
}

std::vector<std::string> CommandTest::environment() const {
    return {"KORDDATA=" + (root / "data").string(), "HOME=" + root.string(),
            "XDG_CONFIG_HOME=" + root.string(), "KORDCOLORS=16",
            "KORDDEVICES=LPT1=" + lpt.string() + ";LPT2=" + lpt.string() + ";PRN=" + lpt.string() +
                ";COM1=" + (root / "com.out").string()};
}

ProgramResult CommandTest::run(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& extraEnv) {
    writeSettings();
    std::vector<std::string> env = extraEnv;
    const std::vector<std::string> own = environment();
    // The test's entries stand before the fixture's: the CUPS tests pass their own KORDDEVICES and
    // count on it being the one used.
    env.insert(env.end(), own.begin(), own.end());
    return runKordane(arguments, env, files.string());
}

std::string CommandTest::contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kd::test
