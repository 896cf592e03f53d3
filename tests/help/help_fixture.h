// What the help screens' tests share: a session whose program puts a patterned screen up,
// the cursor on row 9, column 20, and the start-up record as the program has it, then
// opens one help screen; once the screen has closed the program waits for a key, so that
// the test can look at what was given back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/session.h"

namespace kd::test {

// The test colours, all different, so that every cell tells which one it has.
constexpr uint8_t NORMAL = 0x1E;
constexpr uint8_t HIGHLIGHT = 0x2F;
constexpr uint8_t MARK = 0x4B;
constexpr uint8_t CURSOR = 0x5C;
constexpr uint8_t TODAY = 0x3A;

constexpr int CURSOR_ROW = 9;
constexpr int CURSOR_COLUMN = 20;

// A text line of a screen as the design gives it.
struct Line {
    int row;
    int column;
    std::string text;  // UTF-8
};

// The cells a screen should show: text and attribute a cell.
class ExpectedCells {
public:
    ExpectedCells(int top, int left, int bottom, int right, uint8_t fill);
    // The double-line frame on the rectangle's border.
    void frame(uint8_t attribute);
    void text(int row, int column, const std::string& text, uint8_t attribute);
    void fill(int top, int left, int bottom, int right, uint8_t attribute);
    // Compares every cell of the rectangle; the failure names the first cells that differ.
    void check(const Session& s) const;

private:
    int top_, left_, bottom_, right_;
    std::vector<std::u32string> text_;
    std::vector<std::vector<uint8_t>> attr_;
};

struct ScreenOptions {
    DisplayType display = DisplayType::colour;
    MouseHardware mouse = MouseHardware::present;
    // Runs after the start-up record is filled in, before the screen opens.
    std::function<void()> before = {};
};

class HelpScreenTest : public ::testing::Test {
protected:
    void TearDown() override { session_.reset(); }

    // Starts the program that opens screen; returns when it first waits.
    Session& open(std::function<void()> screen, ScreenOptions options);
    Session& open(std::function<void()> screen) { return open(std::move(screen), ScreenOptions{}); }
    // Starts a session without running it yet, for input that must come first.
    Session& prepare(std::function<void()> screen, ScreenOptions options = {});

    // Whether the screen has closed (the program waits for the key after it).
    static bool closed();
    // Every cell outside the rectangle as before the screen opened.
    void expectUnchangedOutside(int top, int left, int bottom, int right) const;
    // Every cell as before the screen opened, except the rectangles' cells.
    void expectRestored(const std::vector<std::array<int, 4>>& except = {}) const;

    std::unique_ptr<Session> session_;
};

}  // namespace kd::test
