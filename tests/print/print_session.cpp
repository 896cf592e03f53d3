/*
 * Runs the whole program against a temporary directory and gives the print tests short calls to
 * drive it. SetUp builds the directories and a config whose output device is a plain file; a test
 * may then change config and add files before start() writes the settings and launches the
 * session. The cursor, tag and typing helpers need that running session. What was printed is read
 * back from the device file, and TearDown removes the directory and restores the environment.
 */
#include "print_session.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/dos.h"
#include "print/print_window.h"
#include "screen/keyboard.h"

namespace kd::test {

void PrintSession::SetUp() {
    const char* old = std::getenv("KORDDATA");
    hadKordData_ = old != nullptr;
    // Copied because the setenv below may invalidate the pointer getenv returned.
    if (old) oldKordData_ = old;
    // Short, so that the device's path fits the 40 characters of outputDevice.
    char pattern[] = "/tmp/kdps-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern must be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    listed = root / "files";
    fs::create_directories(listed);
    fs::create_directories(root / "data");
    setenv("KORDDATA", (root / "data").c_str(), 1);
    device = (root / "out.prn").string();
    config = builtInSettings();
    config.pauseAtTitle = 0;
    config.outputPort = OUTPUT_NAMED;
    std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
    std::memcpy(config.outputDevice, device.data(), device.size());
    config.outputDeviceLength = uint8_t(device.size());
}

void PrintSession::TearDown() {
    // The session ends first, while the directory and environment it runs on still exist.
    session.reset();
    dos::setHostWorkingDirectory("");
    dos::resetDosState();
    fs::remove_all(root);
    if (hadKordData_)
        setenv("KORDDATA", oldKordData_.c_str(), 1);
    else
        unsetenv("KORDDATA");
}

std::string PrintSession::file(const std::string& name, const std::string& bytes) {
    const fs::path path = listed / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

Session& PrintSession::start() {
    const fs::path settingsFile = root / "data" / "kord6.dat";
    {
        // The inner block closes the stream, so the settings are complete before the program reads
        // them.
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(config.bytes()), SETTINGS_BYTES);
    }
    chmod(settingsFile.c_str(), 0600);
    session = std::make_unique<Session>(programOptions(listed));
    session->start();
    EXPECT_SCREEN_TEXT(*session, 3, 16, " View ");
    return *session;
}

std::string PrintSession::contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PrintSession::printed() const { return contentOf(device); }

void PrintSession::printWithEscWaiting() {
    session->press("p");
    // Both at once, so that the Esc is there before the print the 'p' starts can end.
    session->console().queueKeys({'p', KEY_ESC});
    session->waitIdle();
    ASSERT_SCREEN_TEXT(*session, 12, 10, ESC_DIALOG_TEXT);
}

void PrintSession::cursorTo(int index) {
    // Starting from Home makes index absolute, wherever the cursor was.
    session->press("Home");
    for (int i = 0; i < index; ++i) session->press("Down");
}

void PrintSession::tag(int index) {
    cursorTo(index);
    session->press("Space");
}

bool PrintSession::taggedOnScreen(int index) const {
    // Entry 0 is on row 5, so index 2 is looked up on row 7.
    const std::string mark = session->text(5 + index, 13, 1);
    return mark == "◄" || mark == "←";
}

void PrintSession::enter(const std::string& text) {
    session->type(text);
    session->press("Enter");
}

std::string numberedLines(int count) {
    std::string text;
    char line[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "L%03d\n", i);
        text += line;
    }
    return text;
}

std::string printedLines(int first, int last) {
    std::string text;
    char line[16];
    for (int i = first; i <= last; ++i) {
        std::snprintf(line, sizeof line, "L%03d", i);
        // The separator goes before every line but the first, so 1 to 2 gives "L001\r\nL002" and
        // the caller adds the ending.
        if (i > first) text += "\r\n";
        text += line;
    }
    return text;
}

}  // namespace kd::test
