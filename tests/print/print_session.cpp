/*
 * Gives each test a scratch directory tree and drives the whole program in it through a Session.
 * SetUp fills config but starts nothing, so a test can still change config or add files. start()
 * then writes config to disk and launches the program, and the key helpers and screen checks need
 * the session it leaves behind. Output is read back from the device path, which SetUp names
 * without creating.
 */
#include "print_session.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "screen/keyboard.h"
#include "support/start_settings.h"

namespace kd::test {

void PrintSession::SetUp() {
    // Short, so that the device's path fits the 40 characters of outputDevice.
    owned_ = std::make_unique<TestDirectory>("kdps");
    root = owned_->path();
    listed = root / "files";
    fs::create_directories(listed);
    fs::create_directories(root / "data");
    kordData_ = std::make_unique<ScopedEnv>("KORDDATA", (root / "data").string());
    device = (root / "out.prn").string();
    config = settingsWithoutTitle();
    config.outputPort = OUTPUT_NAMED;
    std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
    std::memcpy(config.outputDevice, device.data(), device.size());
    config.outputDeviceLength = uint8_t(device.size());
}

// The session goes first, while the directory and KORDDATA it was started with still exist; the
// directory goes last.
void PrintSession::TearDown() {
    session.reset();
    dos::setHostWorkingDirectory("");
    dos::resetDosState();
    kordData_.reset();
    owned_.reset();
}

std::string PrintSession::file(const std::string& name, const std::string& bytes) {
    const fs::path path = listed / name;
    writeFile(path, bytes);
    return path.string();
}

// Later changes to config do not reach the settings file. When called again, reset session first:
// the new Session is built before the assignment destroys the old one.
Session& PrintSession::start() {
    writeSettingsFile(root / "data", config);
    session = std::make_unique<Session>(programOptions(listed));
    session->start();
    EXPECT_SCREEN_TEXT(*session, 3, 16, " View ");
    return *session;
}

std::string PrintSession::printed() const { return readFile(device); }

void PrintSession::printWithEscWaiting() {
    session->press("p");
    // Both at once, so that the Esc is there before the print the 'p' starts can end.
    session->console().queueKeys({'p', KEY_ESC});
    session->waitIdle();
    ASSERT_SCREEN_TEXT(*session, 12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue");
}

// Home first makes index absolute, wherever the cursor stood.
void PrintSession::cursorTo(int index) {
    session->press("Home");
    for (int i = 0; i < index; ++i) session->press("Down");
}

void PrintSession::tag(int index) {
    cursorTo(index);
    session->press("Space");
}

// Index 0 is on row 5, so index 2, the first file, is read from row 7.
bool PrintSession::taggedOnScreen(int index) const {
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

// No line end follows the last line: 2 to 3 gives "L002\r\nL003", and first above last gives an
// empty string.
std::string printedLines(int first, int last) {
    std::string text;
    char line[16];
    for (int i = first; i <= last; ++i) {
        std::snprintf(line, sizeof line, "L%03d", i);
        if (i > first) text += "\r\n";
        text += line;
    }
    return text;
}

}  // namespace kd::test
