#include "support/program_fuzz_input.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "screen/pull_down.h"
#include "screen/saved_window.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::fuzz {
namespace {

namespace fs = std::filesystem;
using test::MouseButton;
using test::Session;

// The keys an event can press: every key a screen of the program reads.
constexpr std::array<const char*, 88> KEYS = {
    "Enter",  "Esc",    "Tab",    "Shift-Tab", "Backspace", "Up",     "Down",  "Left",  "Right",  "Home",
    "End",    "PgUp",   "PgDn",   "Ins",       "Del",       "F1",     "F2",    "F3",    "F4",     "F5",
    "F6",     "F7",     "F8",     "F9",        "F10",       "Space",  "Alt-A", "Alt-B", "Alt-C",  "Alt-D",
    "Alt-F",  "Alt-I",  "Alt-M",  "Alt-P",     "Alt-R",     "Alt-S",  "Alt-U", "Alt-V", "Ctrl-A", "Ctrl-B",
    "Ctrl-F", "Ctrl-N", "Ctrl-P", "Ctrl-R",    "Ctrl-S",    "Ctrl-X", "v",     "p",     "f",      "x",
    "d",      "s",      "h",      "q",         "r",         "0",      "1",     "2",     "3",      "#",
    "y",      "n",      "a",      "b",         "c",         "e",      "m",     "t",     "u",      "o",
    "i",      "l",      "g",      "k",         "j",         "w",      "z",     "4",     "5",      "9",
    ".",      "\\",     "-",      "+",         "*",         "?",      ":",     "Y",
};

// Keys that may ask for a file to go: a deleted, moved or renamed file is then no loss.
bool mayRemoveFiles(const char* key) {
    static const std::set<std::string> keys = {"d", "m", "Alt-D", "Alt-R", "Del"};
    return keys.count(key) != 0;
}

// What a file held: its size and the bytes of its start and end.
struct FileImage {
    uintmax_t size = 0;
    std::string edges;
    bool operator==(const FileImage&) const = default;
};

constexpr size_t EDGE_BYTES = 65536;

FileImage imageOf(const fs::path& path) {
    FileImage image;
    std::error_code error;
    image.size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    std::string head(EDGE_BYTES, '\0');
    in.read(head.data(), EDGE_BYTES);
    head.resize(static_cast<size_t>(in.gcount()));
    image.edges = head;
    if (image.size > EDGE_BYTES) {
        in.clear();
        in.seekg(-static_cast<std::streamoff>(EDGE_BYTES), std::ios::end);
        std::string tail(EDGE_BYTES, '\0');
        in.read(tail.data(), EDGE_BYTES);
        image.edges += tail.substr(0, static_cast<size_t>(in.gcount()));
    }
    return image;
}

using Manifest = std::map<std::string, FileImage>;

Manifest manifestOf(const fs::path& root) {
    Manifest manifest;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error)) {
        if (error) break;
        if (it->is_regular_file(error))
            manifest[fs::relative(it->path(), root).string()] = imageOf(it->path());
    }
    return manifest;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The awkward start directory: empty, sparse, binary, CRLF, no final line feed, a long
// line, names that need aliases or look like devices, read-only files, a subdirectory.
void makeAwkwardFiles(const fs::path& dir) {
    fs::create_directories(dir / "Sub Directory");
    writeFile(dir / "EMPTY.TXT", "");
    {
        std::ofstream sparse(dir / "sparse.bin", std::ios::binary);
        // Large beside the viewer's window and the print chunks, yet quick to print: an
        // input may print, copy or preview it several times.
        sparse.seekp((int64_t{8} << 20) - 1);
        sparse.put('\n');
    }
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    writeFile(dir / "binary.dat", binary);
    writeFile(dir / "crlf.txt", "one\r\ntwo\r\n\fthree\r\n");
    writeFile(dir / "nofinal.txt", "no final line feed");
    std::string lines;
    for (int i = 0; i < 150; ++i) lines += "line " + std::to_string(i) + "\twith a tab\n";
    writeFile(dir / "lines.txt", lines);
    writeFile(dir / "one long line.txt", std::string(12000, 'x'));
    writeFile(dir / "A Long File Name.text", "long name\n");
    writeFile(dir / "lpt1", "named like a device\n");
    writeFile(dir / "caf\xC3\xA9.txt", "caf\xC3\xA9 \xE2\x94\x80\n");
    writeFile(dir / "Sub Directory" / "inner.txt", "inside\n");
    writeFile(dir / "readonly.txt", "read only\n");
    fs::permissions(dir / "readonly.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void setEnvironment(const fs::path& root) {
    const std::string out = (root / "printed").string();
    setenv("KORDDATA", (root / "data").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
    unsetenv("KORDDRIVES");
    const std::string devices = "LPT1=" + out + "/lpt1;LPT2=" + out + "/lpt2;PRN=" + out +
                                "/prn;COM1=" + out + "/com1;COM2=" + out + "/com2;COM3=" + out +
                                "/com3;COM4=" + out + "/com4;AUX=" + out + "/aux";
    setenv("KORDDEVICES", devices.c_str(), 1);
}

// Reads the input's bytes one at a time, 0 once they are used up.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Run {
    Session& session;
    bool mayRemove = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool trace = std::getenv("KORDFUZZTRACE") != nullptr;  // each event on standard error
};

void traceEvent(const Run& run, const std::string& event) {
    if (run.trace) std::fprintf(stderr, "event: %s\n", event.c_str());
}

// One event from the input.
void runEvent(Run& run, ByteReader& in) {
    Session& s = run.session;
    const uint8_t op = in.next();
    const auto row = [&] { return in.next() % SCREEN_ROWS; };
    const auto column = [&] { return in.next() % SCREEN_COLUMNS; };
    const auto button = [&] { return in.next() & 1 ? MouseButton::right : MouseButton::left; };
    if (op < 150) {
        const char* key = KEYS[op % KEYS.size()];
        if (mayRemoveFiles(key)) run.mayRemove = true;
        traceEvent(run, std::string("press ") + key);
        s.press(key);
        return;
    }
    if (op < 200) {
        const int r = row(), c = column();
        const MouseButton b = op < 190 ? button() : MouseButton::left;
        const std::string where =
            std::to_string(r) + "," + std::to_string(c) + (b == MouseButton::right ? " right" : " left");
        if (op < 170) {
            traceEvent(run, "click " + where);
            s.click(r, c, b);
        } else if (op < 180) {
            traceEvent(run, "down " + where);
            (b == MouseButton::right ? run.rightHeld : run.leftHeld) = true;
            s.mouseDown(r, c, b);
        } else if (op < 190) {
            traceEvent(run, "up " + where);
            (b == MouseButton::right ? run.rightHeld : run.leftHeld) = false;
            s.mouseUp(r, c, b);
        } else {
            traceEvent(run, "move " + where);
            s.mouseMove(r, c);
        }
    } else if (op < 215) {
        const int hundredths = in.next();
        traceEvent(run, "clock +" + std::to_string(hundredths));
        s.advanceClock(hundredths);
    } else if (op < 225) {
        traceEvent(run, "timeout");
        s.expireTimeout();
    } else {
        // A short typed name or number, as the line editors take them.
        const int length = 1 + in.next() % 12;
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>(' ' + in.next() % 95);
        traceEvent(run, "type " + text);
        s.type(text);
    }
}

std::string checkScreen(Session& s) {
    const Console& c = s.console();
    // A hidden cursor may rest anywhere; a shown one must be on the screen.
    if (c.cursorShape() == CursorShape::hidden) return "";
    if (c.cursorRow() < 0 || c.cursorRow() >= SCREEN_ROWS || c.cursorColumn() < 0 ||
        c.cursorColumn() >= SCREEN_COLUMNS)
        return "the cursor left the screen at row " + std::to_string(c.cursorRow()) + ", column " +
               std::to_string(c.cursorColumn());
    return "";
}

// Esc, again and again, must lead back to the browser, where it opens the Quit pull-down
// over nothing else.
std::string leaveToQuitMenu(Session& s) {
    for (int i = 0; i < 16 && s.running(); ++i) {
        s.press("Esc");
        const bool quitShown = s.text(7, 57, 12) == "       [Y]es" && s.text(9, 57, 11) == "       [N]o";
        if (quitShown && savedWindowCount() == 1 && menuIndex().menu == PullDownId::quit) return "";
    }
    if (!s.running()) return "";
    return "Esc does not lead back to the browser's Quit pull-down\n" + s.dump();
}

// The settings the program ended with must be the ones its file gives back.
std::string checkSettingsReload() {
    const Settings ended = settings;
    resetSettings();
    buildSettingsPath(DisplayType::colour);
    if (!fs::exists(settingsPath())) return "";  // a save refused with its message box
    if (!loadSettings()) return "the settings file written at the end does not load";
    if (std::memcmp(&ended, &settings, sizeof(Settings)) != 0)
        return "the settings file written at the end loads to other settings";
    return "";
}

// Every original file is still whole, or its loss is explained by a delete, move or rename
// the events asked for; a file that changed under its own name lost bytes.
std::string checkFiles(const Manifest& before, const fs::path& dir, bool mayRemove) {
    const Manifest after = manifestOf(dir);
    std::set<std::string> afterImages;
    for (const auto& [name, image] : after) afterImages.insert(image.edges + std::to_string(image.size));
    for (const auto& [name, image] : before) {
        const auto found = after.find(name);
        if (found != after.end()) {
            if (found->second == image) continue;
            bool isCopyOfAnother = false;
            for (const auto& [other, otherImage] : before) isCopyOfAnother |= otherImage == found->second;
            if (!isCopyOfAnother)
                return name + " changed: " + std::to_string(image.size) + " bytes became " +
                       std::to_string(found->second.size);
            continue;
        }
        if (mayRemove || afterImages.count(image.edges + std::to_string(image.size))) continue;
        return name + " vanished with no delete, move or rename asked for";
    }
    return "";
}

}  // namespace

bool dropRootForFuzzing() {
    if (geteuid() != 0) return true;
    constexpr gid_t NOGROUP = 65534;
    constexpr uid_t NOBODY = 65534;
    return setgroups(0, nullptr) == 0 && setgid(NOGROUP) == 0 && setuid(NOBODY) == 0;
}

std::string runProgramFuzzInput(const uint8_t* data, size_t size) {
    std::string pattern = (fs::temp_directory_path() / "kordane-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "cannot make a fuzz directory";
    const fs::path root = pattern;
    const fs::path dir = root / "files";
    fs::create_directories(root / "data");
    fs::create_directories(root / "home");
    fs::create_directories(root / "printed");
    makeAwkwardFiles(dir);
    setEnvironment(root);
    const Manifest before = manifestOf(dir);

    std::string problem;
    bool mayRemove = false;
    {
        Session s(dir);
        s.start();
        Run run{s};
        ByteReader in(data, size);
        for (int event = 0; event < MAX_PROGRAM_EVENTS && in.more() && s.running() && problem.empty();
             ++event) {
            runEvent(run, in);
            problem = checkScreen(s);
        }
        mayRemove = run.mayRemove;
        // A button still held keeps the program waiting for its release, as on a PC.
        if (run.leftHeld && s.running()) s.mouseUp(0, 0, MouseButton::left);
        if (run.rightHeld && s.running()) s.mouseUp(0, 0, MouseButton::right);
        if (problem.empty() && s.running()) problem = leaveToQuitMenu(s);
        if (problem.empty() && s.running()) {
            s.press("y");
            // A box that reports a refused save waits for a key.
            for (int i = 0; i < 4 && s.running(); ++i) s.press("Enter");
            if (s.running()) problem = "the program did not end after Esc and Y\n" + s.dump();
        }
        if (problem.empty() && s.finished() && s.exitCode() != 0)
            problem = "the program ended with status " + std::to_string(s.exitCode());
    }
    if (problem.empty()) problem = checkSettingsReload();
    if (problem.empty()) problem = checkFiles(before, dir, mayRemove);
    std::error_code ignored;
    fs::permissions(dir / "readonly.txt", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
    resetProgramState();
    return problem;
}

}  // namespace kd::fuzz
