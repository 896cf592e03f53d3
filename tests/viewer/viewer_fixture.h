// What the viewer's unit tests share: a fresh headless console and settings, a file of
// given bytes in a temporary directory opened as a viewing opens it, and the text area
// read back as raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "screen/screen_fixture.h"
#include "support/session.h"
#include "viewer/text_area.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace kd::test {

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        freshScreen();
        dir_ = kd::test::makeTestDirectory(std::string("kd-viewer-") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        closeViewedFile();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path path() const { return dir_ / "viewed.txt"; }

    void writeFile(const std::string& bytes) { std::ofstream(path(), std::ios::binary) << bytes; }

    // Writes the file, opens it and loads the window at its start, as a viewing starts.
    void view(const std::string& bytes) {
        writeFile(bytes);
        reopen();
    }

    void reopen() {
        closeViewedFile();
        startViewing();
        ViewerState& v = viewerState();
        const dos::DosResult<dos::Handle> opened = dos::openFile(path().string(), dos::OpenMode::read);
        ASSERT_TRUE(opened.ok()) << path();
        v.file = opened.value;
        v.fileOpen = true;
        goHome();
    }

    void closeViewedFile() {
        ViewerState& v = viewerState();
        if (v.fileOpen) dos::closeFile(v.file);
        v.fileOpen = false;
    }

    // The 24 rows of the text area as their raw bytes, one string a row.
    static std::string textRow(int row) {
        std::string out;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) out += char(console().cellChar(row, column));
        return out;
    }
    static std::string textArea() {
        std::string out;
        for (int row = 0; row < TEXT_ROWS; ++row) out += textRow(row) + '\n';
        return out;
    }

    std::filesystem::path dir_;
};

// A row of 80 cells: the text, then blanks.
inline std::string paddedRow(const std::string& text) {
    std::string row = text.substr(0, SCREEN_COLUMNS);
    row.resize(SCREEN_COLUMNS, ' ');
    return row;
}

}  // namespace kd::test
