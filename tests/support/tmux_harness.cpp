/*
 * Drives a program in a tmux pane on a server of its own and reads the screen back. The
 * constructor picks the socket name and the scratch directory; start() writes the configuration,
 * opens a shell, waits for its prompt and types the command. Input goes in through send-keys, and
 * the waits on the screen capture the pane anew at each poll. The exit status comes back through a
 * file in the scratch directory, which the shell writes once the program has ended.
 */
#include "support/tmux_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp437.h"
#include "support/test_files.h"

extern char** environ;

namespace kd {
namespace {

// The height start() gives the pane, and the number of rows capture() returns even after resize().
constexpr int PANE_ROWS = 25;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);
constexpr const char* SESSION = "kd";

// Runs a program (found on PATH) and collects its standard output. Returns its exit
// status, or -1 when it could not be run.
int runProgram(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    // posix_spawnp wants char* but the strings stay owned by args, which outlives the call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the read loop below would never see the end
    // of the output. After a failed spawn it sees that end at once.
    close(pipeFds[1]);
    std::string collected;
    char chunk[4096];
    // The output is read to its end before waitpid: a child that fills the pipe would block, and
    // waiting for it first would never finish.
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        collected.append(chunk, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (output) *output = std::move(collected);
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One word for sh, quoted.
std::string shellQuote(std::string_view word) {
    // Between single quotes sh takes every character as it stands, except the quote itself. That
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string utf8Of(std::u32string_view cells) {
    std::string out;
    for (char32_t c : cells) appendUtf8(out, c);
    return out;
}

// Empty lines are kept, so an index into the result is a row number; the newline at the very end
// adds no extra line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Polls check until it holds or the deadline passes.
template <typename Check>
bool pollUntil(int timeoutMs, Check check) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The check comes before the clock, so a timeout of 0 still asks once; quit() uses that to
        // look at the screen without waiting.
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

// The process id keeps test processes running side by side apart, and the counter keeps apart the
// sessions within one process.
std::string uniqueSocketName() {
    static std::atomic<int> counter{0};
    return "kd-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// Gives one element for each decoded character, so that an index is a screen column where a byte
// offset would not be. The loop ends only if decodeUtf8 takes at least one byte each time.
std::u32string toCells(std::string_view utf8Row) {
    std::u32string cells;
    while (!utf8Row.empty()) {
        char32_t ch = 0;
        const int taken = decodeUtf8(utf8Row, ch);
        cells.push_back(ch);
        utf8Row.remove_prefix(static_cast<size_t>(taken));
    }
    return cells;
}

bool TmuxSession::available() {
    // tmux is run for this once per process; later calls return the stored answer.
    static const bool found = runProgram({"tmux", "-V"}, nullptr) == 0;
    return found;
}

TmuxSession::TmuxSession() : socket_(uniqueSocketName()) {
    char pattern[] = "/tmp/kd-tmux-XXXXXX";
    // If this fails scratch_ stays empty, and start() refuses to run.
    if (mkdtemp(pattern) != nullptr) scratch_ = pattern;
}

TmuxSession::~TmuxSession() {
    // The server listens on this object's own socket name, so killing it leaves other tmux
    // sessions alone.
    if (started_) tmux({"kill-server"});
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}

std::vector<std::string> TmuxSession::tmuxArgs(std::initializer_list<std::string_view> args) const {
    // The socket and the configuration file are named on every call, but tmux reads the file when
    // the server starts, so start() writes it before its first command.
    std::vector<std::string> all = {"tmux", "-L", socket_, "-f", scratch_ + "/tmux.conf"};
    for (std::string_view a : args) all.emplace_back(a);
    return all;
}

bool TmuxSession::tmux(std::initializer_list<std::string_view> args, std::string* output) const {
    return runProgram(tmuxArgs(args), output) == 0;
}

bool TmuxSession::start(const std::vector<std::string>& programArgs) {
    if (scratch_.empty()) return false;
    {
        // The inner block closes the stream, which puts the text on disk before tmux reads it.
        std::ofstream config(scratch_ + "/tmux.conf");
        config << "set -g status off\n"
               << "set -g default-terminal " << shellQuote(term_) << "\n"
               << "set -g escape-time 0\n"
               << "set -g history-limit 200\n";
    }
    // The shell starts with the caller's variables and without those that would change
    // the program's colours or timing behind the test's back.
    std::string shell =
        "exec env -u NO_COLOR -u KORDCOLORS -u COLORTERM -u KORDESCDELAY -u ENV -u LC_ALL -u LC_CTYPE "
        "LANG=C.UTF-8";
    // env applies its assignments in order and after the -u removals. A pair from env_ can
    // therefore replace LANG or bring back a removed variable, while PS1 comes last and keeps the
    // prompt that start() waits for.
    for (const auto& [name, value] : env_) shell += " " + shellQuote(name + "=" + value);
    shell += " " + shellQuote("PS1=" + std::string(PROMPT)) + " /bin/sh -i";
    const std::string dir = workDir_.empty() ? scratch_ : workDir_;
    if (!tmux({"new-session", "-d", "-s", SESSION, "-x", "80", "-y", "25", "-c", dir, shell})) return false;
    // Set as soon as the server exists, so that the destructor kills it even when a later step
    // here fails.
    started_ = true;
    if (!waitForText(PROMPT)) return false;
    // Recording begins after the prompt and before the command is typed, so the program's output
    // is recorded from its first byte.
    if (!outputRecord_.empty() &&
        !tmux({"pipe-pane", "-O", "-t", SESSION, "cat >> " + shellQuote(outputRecord_)}))
        return false;

    std::string command = shellQuote(KORDANE_BINARY);
    for (const std::string& a : programArgs) command += " " + shellQuote(a);
    // The shell writes the status after the program ends, so the file's absence means that it is
    // still running.
    command += "; echo $? > " + shellQuote(scratch_ + "/exit-status");
    sendText(command);
    sendKeys({"Enter"});
    // True means that the command was typed, not that the program has drawn anything; callers wait
    // for its text.
    return true;
}

// Without -l tmux looks each word up as a key name, so Enter here is the key and not five letters.
void TmuxSession::sendKeys(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> args = tmuxArgs({"send-keys", "-t", SESSION});
    for (std::string_view k : keys) args.emplace_back(k);
    runProgram(args, nullptr);
}

// -l sends the characters as they are, and -- keeps a text that begins with a dash from being read
// as an option.
void TmuxSession::sendText(std::string_view text) { tmux({"send-keys", "-t", SESSION, "-l", "--", text}); }

namespace {
// Builds an SGR mouse report from zero-based positions; the report counts from one and puts the
// column first. Button 0 at row 4, column 9 with 'M' gives ESC [<0;10;5M. A final M is a press and
// m a release.
std::string sgrReport(int code, int row, int column, char final) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + final;
}
}  // namespace

void TmuxSession::mousePress(int row, int column, int button) {
    sendText(sgrReport(button, row, column, 'M'));
}

void TmuxSession::mouseRelease(int row, int column, int button) {
    sendText(sgrReport(button, row, column, 'm'));
}

void TmuxSession::mouseMove(int row, int column) { sendText(sgrReport(35, row, column, 'M')); }

void TmuxSession::click(int row, int column, int button) {
    // Both reports go in one send-keys call, so no other input from this object comes between
    // them.
    sendText(sgrReport(button, row, column, 'M') + sgrReport(button, row, column, 'm'));
}

void TmuxSession::resize(int rows, int columns) {
    tmux({"resize-window", "-t", SESSION, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::capture() const {
    std::string out;
    tmux({"capture-pane", "-p", "-N", "-t", SESSION}, &out);
    std::vector<std::string> lines = splitLines(out);
    // Callers may index a row below PANE_ROWS without a check, since short or failed captures are
    // filled up with empty lines.
    lines.resize(PANE_ROWS);
    return lines;
}

std::string TmuxSession::captureWithColours() const {
    std::string out;
    tmux({"capture-pane", "-p", "-e", "-N", "-t", SESSION}, &out);
    return out;
}

namespace {

// Applies the parameters of one SGR sequence to the style of the cells that follow.
void applySgr(const std::vector<int>& params, PaneCell& style) {
    for (size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0)
            style = PaneCell{};
        else if (p == 1)
            style.bold = true;
        else if (p == 4)
            style.underline = true;
        else if (p == 5)
            style.blink = true;
        else if (p == 7)
            style.reverse = true;
        else if (p == 22)
            style.bold = false;
        else if (p == 24)
            style.underline = false;
        else if (p == 25)
            style.blink = false;
        else if (p == 27)
            style.reverse = false;
        else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39)
            style.fg = p;
        else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49)
            style.bg = p;
        else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
            // A palette colour: the first 16 are the plain and bright colours.
            const int n = params[i + 2];
            // Folds the palette into the codes of the plain sequences: for the foreground 3
            // becomes 33, 12 becomes 94 and 200 becomes 456. Backgrounds below 256 get 10 more, so
            // 3 becomes 43 and 12 becomes 104, while 200 stays 456. Entries from 16 up start at
            // 272, clear of the plain codes.
            const int code = n < 8 ? 30 + n : n < 16 ? 90 + n - 8 : 256 + n;
            (p == 38 ? style.fg : style.bg) = p == 38 ? code : (code < 256 ? code + 10 : code);
            // Steps over the 5 and the colour number, which would otherwise be read as codes of
            // their own: in 38;5;1 as blink and bold.
            i += 2;
        }
    }
}

}  // namespace

std::vector<PaneCell> TmuxSession::cellsOfRow(int row) const {
    // tmux writes only the changes from the cell before, across the ends of lines too,
    // so the style is carried from the top of the pane.
    const std::vector<std::string> lines = splitLines(captureWithColours());
    // A row outside the captured lines gives no cells.
    if (row < 0 || static_cast<size_t>(row) >= lines.size()) return {};
    std::vector<PaneCell> cells;
    PaneCell style;
    for (int at = 0; at <= row; ++at) {
        // Each pass drops the cells of the row before, so those of the requested row remain; style
        // is left as it is.
        cells.clear();
        std::string_view line = lines[static_cast<size_t>(at)];
        while (!line.empty()) {
            if (line.size() >= 2 && line[0] == '\x1b' && line[1] == '[') {
                // A control sequence ends at its first byte from 0x40 to 0x7E. One that ends in m
                // changes the style, and others are skipped.
                size_t end = 2;
                while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
                if (end < line.size() && line[end] == 'm') {
                    // The list starts with one zero, so a bare ESC [m is a reset. In 1;31 the
                    // digits build up 1, the separator adds a new zero, and that grows to 3 and
                    // then 31.
                    std::vector<int> params{0};
                    for (char c : line.substr(2, end - 2)) {
                        if (c == ';' || c == ':')
                            params.push_back(0);
                        else if (c >= '0' && c <= '9')
                            params.back() = params.back() * 10 + (c - '0');
                    }
                    applySgr(params, style);
                }
                // A sequence cut off by the end of the line takes the rest of the line with it.
                line.remove_prefix(std::min(end + 1, line.size()));
                continue;
            }
            char32_t ch = 0;
            const int taken = decodeUtf8(line, ch);
            // The cell takes the style in force at this point, and only its character is its own.
            PaneCell cell = style;
            cell.ch = ch;
            cells.push_back(cell);
            line.remove_prefix(static_cast<size_t>(taken));
        }
    }
    return cells;
}

std::string TmuxSession::textAt(int row, int column, int count) const {
    if (row < 0 || row >= PANE_ROWS || column < 0) return {};
    // Column and count are in characters, so the row is decoded first, cut, and encoded again. A
    // negative count takes the rest of the row, and a count beyond the end is cut short.
    const std::u32string cells = toCells(capture()[static_cast<size_t>(row)]);
    if (static_cast<size_t>(column) >= cells.size()) return {};
    return utf8Of(std::u32string_view(cells).substr(
        static_cast<size_t>(column), count < 0 ? std::u32string::npos : static_cast<size_t>(count)));
}

bool TmuxSession::waitForText(std::string_view text, int timeoutMs) const {
    // The text is looked for within single rows, so one that wraps onto the next row is not found.
    return pollUntil(timeoutMs, [&] {
        for (const std::string& line : capture())
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

bool TmuxSession::waitForTextAt(int row, int column, std::string_view text, int timeoutMs) const {
    // The length is taken in characters, as textAt() counts; the byte length would be too long for
    // text outside ASCII.
    const int count = static_cast<int>(toCells(text).size());
    return pollUntil(timeoutMs, [&] { return textAt(row, column, count) == text; });
}

bool TmuxSession::waitForTextGone(std::string_view text, int timeoutMs) const {
    return pollUntil(timeoutMs, [&] {
        for (const std::string& line : capture())
            if (line.find(text) != std::string::npos) return false;
        return true;
    });
}

std::optional<int> TmuxSession::waitForExit(int timeoutMs) const {
    std::optional<int> status;
    pollUntil(timeoutMs, [&] {
        std::ifstream in(scratch_ + "/exit-status");
        int value = 0;
        // The shell creates the file before echo fills it. An empty file fails this read and is
        // looked at again at the next poll.
        if (in >> value) status = value;
        return status.has_value();
    });
    return status;
}

std::optional<int> TmuxSession::quit(std::string_view answer) {
    constexpr int ATTEMPTS = 20;
    constexpr int ANSWERS = 5;
    constexpr int ANSWER_WAIT_MS = 2000;
    const auto asking = [this](int timeoutMs) { return waitForTextAt(5, 57, "  Quit Kordane?", timeoutMs); };
    // The question may be up already (the caller's own Esc opened it): one more Esc would
    // reach the program just before the answer.
    bool asked = asking(0);
    // Esc is sent again each time 500 ms pass without the question, for at most 20 tries or about
    // 10 seconds.
    for (int attempt = 0; attempt < ATTEMPTS && !asked; ++attempt) {
        sendKeys({"Escape"});
        asked = asking(500);
    }
    if (!asked) return std::nullopt;
    // An answer that reaches the program within its ESC wait after an Esc it has not yet
    // read is taken with that Esc for an Alt key, and the question stays: it is given again.
    for (int given = 0; given < ANSWERS; ++given) {
        sendKeys({answer});
        if (const std::optional<int> status = waitForExit(ANSWER_WAIT_MS)) return status;
        // With the question gone the answer was taken, so it is not sent again; what remains is
        // the longer wait for the exit.
        if (!asking(0)) break;
    }
    return waitForExit();
}

std::string TmuxSession::recordedRun(int timeoutMs) const {
    std::string bytes;
    pollUntil(timeoutMs, [&] {
        bytes = test::readFile(outputRecord_);
        // This sequence leaves the alternate screen, which marks the end of the program's display.
        // If it does not come in time, the bytes recorded so far are returned.
        return bytes.find("\x1b[?1049l") != std::string::npos;
    });
    return bytes;
}

bool TmuxSession::alternateScreen() const {
    std::string out;
    tmux({"display-message", "-p", "-t", SESSION, "#{alternate_on}"}, &out);
    // tmux prints the flag with a newline after it, so the first character alone is compared. A
    // failed call leaves out empty and gives false.
    return out.rfind('1', 0) == 0;
}

int TmuxSession::programPid() const {
    std::string out;
    // start() runs the shell through exec, so the pane's process is the shell itself and the
    // program is its child. Without a child, or when tmux fails, the result is 0.
    if (!tmux({"display-message", "-p", "-t", SESSION, "#{pane_pid}"}, &out)) return 0;
    const std::string shellPid = std::to_string(std::atoi(out.c_str()));
    std::ifstream children("/proc/" + shellPid + "/task/" + shellPid + "/children");
    int pid = 0;
    if (children >> pid) return pid;
    // Without the children list: the process whose parent is the shell.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold spaces and brackets of its own, so the fields are read
        // from after the last one. In "70 (a b) S 45" that leaves "S 45": state S, parent 45.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        int parent = 0;
        if (fields >> state >> parent && std::to_string(parent) == shellPid)
            return std::atoi(entry.path().filename().c_str());
    }
    return 0;
}

std::string TmuxSession::dump() const {
    std::string text = "tmux pane (" + socket_ + "):\n";
    const std::vector<std::string> lines = capture();
    for (size_t row = 0; row < lines.size(); ++row) {
        char label[24];
        // Rows are numbered from 0, as textAt() and cellsOfRow() take them.
        std::snprintf(label, sizeof label, "%2zu|", row);
        text += label + lines[row] + "\n";
    }
    return text;
}

}  // namespace kd
