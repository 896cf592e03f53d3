// What the viewer's session tests share: a stand-in browser program that opens the viewer
// on the one file of its directory, and a fixture that starts it and checks the screen
// it comes back to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_state.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"
#include "support/session.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace kd::test {

namespace fs = std::filesystem;

constexpr GridCell NAME_CELL{5, 1};
constexpr const char* LEGEND = "[~Esc~~]  [~Page∙Up~] [↑] [↓] [~Page∙Dn~]    [~Home~] [~End~]";

// A stand-in for the browser: a screen to come back to, the name of the first file found
// in the cursor cell, and a key that opens the viewer (Ctrl-S the scroll-speed dialog).
inline int viewerProgram() {
    hideCursor();
    resetMouse();
    setPointerShape();
    mainPointerBox();
    screenState().attribute = settings.normalColour;
    drawTextAt(1, 1, "THE BROWSER SCREEN");
    dos::FindData found{};
    if (dos::findFirst("*.*", 0, found).ok()) {
        screenState().attribute = settings.cursorColour;
        drawTextAt(NAME_CELL.row, NAME_CELL.column, found.name);
    }
    browserState().cursor = NAME_CELL;
    for (;;) {
        moveTo(NAME_CELL.row, NAME_CELL.column);
        placeCursor();
        const KeyCode key = readKey();
        if (keyChar(key) == 'q') return 0;
        if (keyChar(key) == CHAR_CTRL_S)
            setMouseScrollSpeed();
        else
            viewFile();
        screenState().attribute = settings.normalColour;
        drawTextAt(0, 70, "LEFT");
    }
}

inline SessionOptions viewerOptions(const fs::path& directory) {
    SessionOptions options = programOptions(directory);
    options.program = viewerProgram;
    return options;
}

// Numbered lines "line 1" ... "line count", each ended by a line feed.
inline std::string numberedLines(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\n";
    return out;
}

class ViewerSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTestDirectory(std::string("kd-viewer-session-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        session_.reset();
        dos::setHostWorkingDirectory("");
        dos::resetDosState();
        fs::remove_all(dir_);
    }

    // Starts the program on a directory holding one file of these bytes and opens the
    // viewer on it.
    Session& viewBytes(const std::string& bytes) {
        std::ofstream(dir_ / "viewed.txt", std::ios::binary) << bytes;
        return startIn(dir_);
    }
    Session& startIn(const fs::path& directory) {
        session_ = std::make_unique<Session>(viewerOptions(directory));
        session_->start();
        before_ = screenCells();
        session_->press("Enter");
        return *session_;
    }

    std::vector<uint16_t> screenCells() const {
        std::vector<uint16_t> cells;
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                cells.push_back(session_->charAt(row, column) | session_->attr(row, column) << 8);
        return cells;
    }

    // The viewer has closed: the screen is as it was, but for the note the program wrote.
    void expectRestored() {
        Session& s = *session_;
        EXPECT_SCREEN_TEXT(s, 0, 70, "LEFT");
        std::vector<uint16_t> now = screenCells();
        for (int column = 70; column < 74; ++column) now[column] = before_[column];
        EXPECT_TRUE(now == before_) << s.dump();
        EXPECT_EQ(s.cursorRow(), NAME_CELL.row);
        EXPECT_EQ(s.cursorColumn(), NAME_CELL.column);
    }

    void expectTopLine(int line) {
        EXPECT_SCREEN_TEXT(*session_, 0, 0, "line " + std::to_string(line) + " ");
    }

    fs::path dir_;
    std::unique_ptr<Session> session_;
    std::vector<uint16_t> before_;
};

}  // namespace kd::test
