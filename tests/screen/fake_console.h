// A scripted console for the screen tests: cells in memory, a virtual clock that a delay
// advances at once, and input fed one step each time the code under test waits.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"
#include "shell/settings.h"

namespace kd::test {

// Thrown when the code under test waits and the script has nothing left to give.
struct ScriptEnded {};

class FakeConsole : public Console {
public:
    explicit FakeConsole(DisplayType type = DisplayType::colour) : type_(type) {}

    DisplayType displayType() const override { return type_; }
    TimeOfDay timeOfDay() override {
        TimeOfDay t;
        long h = hundredths_;
        t.hundredths = uint8_t(h % 100), h /= 100;
        t.second = uint8_t(h % 60), h /= 60;
        t.minute = uint8_t(h % 60), h /= 60;
        t.hour = uint8_t(h % 24);
        return t;
    }
    CalendarDate date() override { return {}; }
    void delay(int hundredths) override { hundredths_ += hundredths; }
    void tone(int hertz, int) override { tones.push_back(hertz); }
    void idle(int timeoutMs) override {
        // A timed wait is a pause, not a wait for input: the script stays for the next one.
        if (timeoutMs >= 0) {
            timedIdleMs.push_back(timeoutMs);
            return;
        }
        ++idleCalls;
        if (steps_.empty()) throw ScriptEnded{};
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(*this);
    }

    // Script steps, each applied by one wait.
    void key(uint16_t word) {
        steps_.push_back([word](FakeConsole& c) { c.pushKey(word); });
    }
    void keys(const std::vector<uint16_t>& words) {
        for (uint16_t w : words) key(w);
    }
    void text(const std::string& typed) {
        for (unsigned char ch : typed) key(ch);
    }
    // A press of a button at a cell, then its release at the next wait.
    void click(int row, int column, int which = MOUSE_LEFT) {
        press(row, column, which);
        release(which);
    }
    void press(int row, int column, int which = MOUSE_LEFT) {
        steps_.push_back([=](FakeConsole& c) {
            c.mouse().movedTo(row, column);
            c.mouse().button(which, true);
        });
    }
    void release(int which = MOUSE_LEFT) {
        steps_.push_back([=](FakeConsole& c) { c.mouse().button(which, false); });
    }
    bool scriptDone() const { return steps_.empty(); }
    long clock() const { return hundredths_; }
    void setClock(long hundredths) { hundredths_ = hundredths; }

    std::vector<int> tones;
    std::vector<int> timedIdleMs;
    int idleCalls = 0;

protected:
    void poll() override {}

private:
    DisplayType type_;
    long hundredths_ = 0;
    std::deque<std::function<void(FakeConsole&)>> steps_;
};

// Installs a fresh fake console and puts the settings and the screen subsystem back to
// their start-up values.
inline FakeConsole& freshScreen(DisplayType type = DisplayType::colour, bool withMouse = false) {
    auto backend = std::make_unique<FakeConsole>(type);
    FakeConsole& fake = *backend;
    backend->mouse().setAvailable(withMouse);
    installConsole(std::move(backend));
    resetSettings();
    resetScreen();
    detectVideo();
    if (withMouse) {
        resetMouse();
        setPointerShape();
        showPointer();
    }
    return fake;
}

// The text of a row's cells as UTF-8, from a column for a count of cells.
inline std::string rowText(int row, int column = 0, int count = SCREEN_COLUMNS) {
    std::string out;
    for (int c = column; c < column + count && c < SCREEN_COLUMNS; ++c) {
        appendUtf8(out, cp437ToUnicode(console().cellChar(row, c)));
    }
    return out;
}

inline uint8_t attrAt(int row, int column) { return console().cellAttr(row, column); }

// The 25 lines of the screen and, beside each, its attributes in hex, for failure messages.
inline std::string screenDump() {
    std::string out = "\n";
    static const char* HEX = "0123456789abcdef";
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        std::string line = rowText(r);
        for (auto& ch : line) {
            if (ch == '\0') ch = ' ';
        }
        out += (r < 10 ? " " : "") + std::to_string(r) + " |" + line + "|  ";
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            const uint8_t a = attrAt(r, c);
            out += HEX[a >> 4];
            out += HEX[a & 15];
        }
        out += "\n";
    }
    return out;
}

// Writes a recognisable pattern over the whole screen: every cell a different character
// and attribute, so that any change shows.
inline void fillPattern() {
    uint8_t* v = console().video();
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
        v[i * 2] = uint8_t('A' + i % 26);
        v[i * 2 + 1] = uint8_t(i % 251 + 1);
    }
}

inline std::vector<uint8_t> videoCopy() {
    return std::vector<uint8_t>(console().video(), console().video() + VIDEO_BYTES);
}

}  // namespace kd::test
