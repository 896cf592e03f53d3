// End-to-end tests of the real binary in tmux: a detached session of exactly 80 x 25 on a
// tmux server of its own, a shell in it that starts build/kordane, keys and mouse reports
// sent in, the pane read back (with colours if wanted), the program's exit status.
//
//     if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
//     TmuxSession tmux;                          // own socket, nothing started yet
//     tmux.setWorkDir(dir);                      // optional
//     tmux.setEnv("KORDDATA", dir);              // optional, any number
//     ASSERT_TRUE(tmux.start({"--check-terminal"})) << tmux.dump();
//     ASSERT_TRUE(tmux.waitForText("Esc leaves")) << tmux.dump();
//     tmux.sendKeys({"M-a"});                    // tmux key names: Enter, Escape, F1, C-x, M-a
//     tmux.sendText("hello");                    // literal text
//     tmux.click(3, 17);                         // SGR press and release at row 3, column 17
//     EXPECT_TRUE(tmux.waitForTextAt(20, 7, "1E00")) << tmux.dump();
//     EXPECT_EQ(tmux.quit(), 0);                 // Esc, then Y at "Quit Kordane?"
//
// Rows and columns count from 0, as on the program's screen. Waits poll the pane until
// a deadline; nothing sleeps for a fixed time. The destructor stops the server.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd {

// One cell of the pane as capture-pane -e reports it. Colours are SGR codes: 30-37 and
// 90-97 foreground, 40-47 and 100-107 background, 39 and 49 the terminal's defaults.
struct PaneCell {
    char32_t ch = U' ';
    int fg = 39;
    int bg = 49;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
};

class TmuxSession {
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;

    // Whether tmux can be run here.
    static bool available();

    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Before start: the program's working directory, its environment, and TERM inside
    // tmux (tmux-256color unless set here).
    void setWorkDir(std::string dir) { workDir_ = std::move(dir); }
    void setEnv(std::string name, std::string value) { env_.emplace_back(std::move(name), std::move(value)); }
    void setTerm(std::string term) { term_ = std::move(term); }
    // Before start: every byte the pane is sent from the program's start on is appended to
    // this file (tmux pipe-pane), the shell's echo of the command line included.
    void recordOutput(std::string path) { outputRecord_ = std::move(path); }

    // Starts the session with a shell that runs the program with these arguments and,
    // after it ends, records its exit status and shows the shell's prompt again. The
    // program's locale is C.UTF-8 unless setEnv names another.
    bool start(const std::vector<std::string>& programArgs = {});

    // tmux key names, each sent as one key: "Enter", "Escape", "F1", "C-x", "M-a", "PageDown".
    void sendKeys(std::initializer_list<std::string_view> keys);
    // Text sent as it stands (send-keys -l), escape bytes included.
    void sendText(std::string_view text);
    // A left (or right) button press and release at a cell, as SGR mouse reports.
    void click(int row, int column, int button = 0);
    void mousePress(int row, int column, int button = 0);
    void mouseRelease(int row, int column, int button = 0);
    void mouseMove(int row, int column);

    // Resizes the window (and so the pane) the program runs in.
    void resize(int rows, int columns);

    // The 25 rows of the pane as text (UTF-8, trailing blanks kept up to the row's end).
    std::vector<std::string> capture() const;
    // The pane with its colours as tmux reports them (capture-pane -p -e -N).
    std::string captureWithColours() const;
    // The cells of one row with their colours and attributes.
    std::vector<PaneCell> cellsOfRow(int row) const;
    // The text of a row from a column on, count characters (to the row's end when -1).
    std::string textAt(int row, int column, int count = -1) const;

    // Polls the pane until the text appears anywhere (or at row, column).
    bool waitForText(std::string_view text, int timeoutMs = DEFAULT_TIMEOUT_MS) const;
    bool waitForTextAt(int row, int column, std::string_view text, int timeoutMs = DEFAULT_TIMEOUT_MS) const;
    // Polls until the text is gone from the pane.
    bool waitForTextGone(std::string_view text, int timeoutMs = DEFAULT_TIMEOUT_MS) const;
    // The program's exit status once it has ended, or nothing at the deadline.
    std::optional<int> waitForExit(int timeoutMs = DEFAULT_TIMEOUT_MS) const;
    // Ends the program from its browser as a user does: Esc until the Quit pull-down asks
    // "  Quit Kordane?" (keys typed while a print run ends are flushed, so an Esc may go
    // unseen), then the answer key ("y" or "Enter"). The exit status, or nothing when the
    // question or the end did not come.
    std::optional<int> quit(std::string_view answer = "y");
    // The bytes recordOutput has caught once the program's leave sequence is among them
    // (the whole run), or what it holds at the deadline.
    std::string recordedRun(int timeoutMs = DEFAULT_TIMEOUT_MS) const;
    // Whether the pane is on the alternate screen now.
    bool alternateScreen() const;
    // The pid of the program while it runs (0 when not found).
    int programPid() const;

    // The pane as text with row numbers, for failure messages.
    std::string dump() const;

    // The prompt of the shell in the pane.
    static constexpr std::string_view PROMPT = "kd-shell$ ";

private:
    std::vector<std::string> tmuxArgs(std::initializer_list<std::string_view> args) const;
    bool tmux(std::initializer_list<std::string_view> args, std::string* output = nullptr) const;

    std::string socket_;
    std::string scratch_;  // a temporary directory: the tmux config, the exit status
    std::string workDir_;
    std::string term_ = "tmux-256color";
    std::string outputRecord_;
    std::vector<std::pair<std::string, std::string>> env_;
    bool started_ = false;
};

// Code points of a UTF-8 row, one a cell, for finding a glyph's column.
std::u32string toCells(std::string_view utf8Row);

}  // namespace kd
