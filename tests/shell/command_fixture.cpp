/*
 * Gives each test a fresh directory tree and runs the real program inside it. SetUp builds the
 * tree and puts starting settings in config; a test may then change config or add files. Since run
 * writes config just before it starts the program, the latest change counts.
 */
#include "command_fixture.h"

#include "support/start_settings.h"

namespace kd::test {

void CommandTest::SetUp() {
    // Short, so that a device's path fits the 40 characters of outputDevice.
    owned_ = std::make_unique<TestDirectory>("kdcl");
    root = owned_->path();
    files = root / "files";
    lpt = root / "lpt.out";
    fs::create_directories(files);
    fs::create_directories(root / "data");
    kordData_ = std::make_unique<ScopedEnv>("KORDDATA", (root / "data").string());
    // Reassigned for each test, with no title screen set to show at the start.
    config = settingsWithoutTitle();
}

void CommandTest::TearDown() {
    // Released before the directory, because KORDDATA's value is a path inside it.
    kordData_.reset();
    owned_.reset();
}

std::string CommandTest::file(const std::string& name, const std::string& bytes) {
    writeFile(files / name, bytes);
    return name;
}

void CommandTest::writeSettings() { writeSettingsFile(root / "data", config); }

std::vector<std::string> CommandTest::environment() const {
    return {"KORDDATA=" + (root / "data").string(), "HOME=" + root.string(),
            "XDG_CONFIG_HOME=" + root.string(), "KORDCOLORS=16",
            "KORDDEVICES=LPT1=" + lpt.string() + ";LPT2=" + lpt.string() + ";PRN=" + lpt.string() +
                ";COM1=" + (root / "com.out").string()};
}

ProgramResult CommandTest::run(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& extraEnv) {
    writeSettings();
    // The caller's entries come first in the list, the fixture's own after them.
    std::vector<std::string> env = extraEnv;
    const std::vector<std::string> own = environment();
    env.insert(env.end(), own.begin(), own.end());
    return runKordane(arguments, env, files.string());
}

}  // namespace kd::test
