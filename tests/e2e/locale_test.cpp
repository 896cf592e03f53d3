// The real binary under tmux in the C locale: every byte it writes, from its start to its
// end, is ASCII; frames come through the terminal's line-drawing set, or as + - | where
// the terminal has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "browser_fixture.h"

namespace kd {
namespace {

using LocaleEndToEnd = BrowserFixture;

// The offset and value of the first byte above ASCII, or "" when there is none.
std::string firstNonAscii(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<uint8_t>(bytes[i]) >= 0x80) {
            const size_t from = i < 20 ? 0 : i - 20;
            return "byte " + std::to_string(i) + " is " + std::to_string(static_cast<uint8_t>(bytes[i])) +
                   " after \"" + bytes.substr(from, i - from) + "\"";
        }
    }
    return "";
}

class CLocale : public LocaleEndToEnd {
protected:
    void SetUp() override {
        LocaleEndToEnd::SetUp();
        if (IsSkipped()) return;
        // A UTF-8 name, a long name and text with accents, frames, shades and control glyphs.
        makeFile("café.txt", "naïve façade ┌─┐ │ ½ € 💡\r\n");
        makeFile("a rather long name.txt",
                 "\x01\x02\x0f\x11\x1b\xb0\xb1\xb2\xdb\xdc\xc9\xcd\xbb\x82\xfd\r\n");
        tmux.setEnv("LC_ALL", "C");
        tmux.recordOutput((dir_ / "record").string());
    }

    bool startBrowser() {
        tmux.setWorkDir((dir_ / "work").string());
        tmux.setEnv("KORDDATA", (dir_ / "data").string());
        return tmux.start() && tmux.waitForTextAt(24, 5, "Pmode: 0");
    }

    // Screens with frames, shades, arrows and file text: statistics, a key summary, a
    // pull-down, the viewer on the file of control glyphs and blocks; then the end.
    void visitScreensAndQuit() {
        tmux.sendKeys({"End", "F8"});
        EXPECT_TRUE(tmux.waitForText("LONGEST LINE:")) << tmux.dump();
        tmux.sendKeys({"Escape"});
        EXPECT_TRUE(tmux.waitForTextGone("LONGEST LINE:")) << tmux.dump();
        tmux.sendKeys({"M-a"});
        EXPECT_TRUE(tmux.waitForText("ALT-KEYS")) << tmux.dump();
        tmux.sendKeys({"Escape"});
        EXPECT_TRUE(tmux.waitForTextGone("ALT-KEYS")) << tmux.dump();
        tmux.sendKeys({"Home", "Down", "Down", "v"});
        EXPECT_TRUE(tmux.waitForText("iew file")) << tmux.dump();
        tmux.sendKeys({"v"});
        EXPECT_TRUE(tmux.waitForText("[~Esc~~]")) << tmux.dump();
        tmux.sendKeys({"Escape"});
        EXPECT_TRUE(tmux.waitForTextGone("[~Esc~~]")) << tmux.dump();
        EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
    }

    TmuxSession tmux;
};

TEST_F(CLocale, EveryByteWrittenIsAsciiAndFramesUseTheLineDrawingSet) {
    ASSERT_TRUE(startBrowser()) << tmux.dump();
    // tmux-256color switches its line-drawing set in with SO once ESC ) 0 made it G1.
    const std::string coloured = tmux.captureWithColours();
    EXPECT_NE(coloured.find("\x0eu"), std::string::npos) << "a directory mark drawn as a line piece\n"
                                                         << tmux.dump();
    visitScreensAndQuit();
    const std::string bytes = tmux.recordedRun();
    ASSERT_NE(bytes.find("\x1b[?1049l"), std::string::npos) << "the run was not recorded to its end";
    EXPECT_EQ(firstNonAscii(bytes), "");
    EXPECT_NE(bytes.find("\x1b(B\x1b)0"), std::string::npos)
        << "the line-drawing set is enabled at the start";
    EXPECT_TRUE(std::regex_search(bytes, std::regex("\x0e[lkmj]?q{20}")))
        << "a frame line of twenty pieces in the line-drawing set";
    EXPECT_NE(bytes.find("caf"), std::string::npos);
}

TEST_F(CLocale, TheTestCardOfAll256GlyphsIsAscii) {
    tmux.setWorkDir((dir_ / "work").string());
    ASSERT_TRUE(tmux.start({"--check-terminal"})) << tmux.dump();
    ASSERT_TRUE(tmux.waitForText("Esc leaves")) << tmux.dump();
    tmux.sendKeys({"Escape"});
    EXPECT_EQ(tmux.waitForExit(), 0) << tmux.dump();
    const std::string bytes = tmux.recordedRun();
    ASSERT_NE(bytes.find("\x1b[?1049l"), std::string::npos) << "the run was not recorded to its end";
    EXPECT_EQ(firstNonAscii(bytes), "");
}

TEST_F(CLocale, ATerminalWithoutLineDrawingGetsAsciiFrames) {
    tmux.setEnv("TERM", "kd-terminal-nobody-knows");
    ASSERT_TRUE(startBrowser()) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(3, 0, "|L: 0  R:   80 | View  | Print | File | X Drive | Dir | Set  |"))
        << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(4, 15, "+-------+-------+------+")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(6, 1, "..          +")) << tmux.dump();
    visitScreensAndQuit();
    const std::string bytes = tmux.recordedRun();
    EXPECT_EQ(firstNonAscii(bytes), "");
    EXPECT_EQ(bytes.find('\x0e'), std::string::npos) << "no line-drawing set is switched to";
    EXPECT_EQ(bytes.find("\x1b(0"), std::string::npos) << "no line-drawing set is switched to";
}

}  // namespace
}  // namespace kd
