/*
 * Prepares browser tests at two levels: a headless console whose video memory can be filled with a
 * made-up page of entries, and, built on that, a real temporary directory made the host working
 * directory. The filled page and the directory table's counts are written together, so code
 * reading either one sees the same entries.
 */
#include "grid_fixture.h"

#include <fstream>
#include <memory>

#include "browser/browser_reset.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/headless/headless_console.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"
#include "support/screen_dump.h"
#include "support/session.h"

namespace kd::test {

void GridTest::SetUp() {
    installConsole(std::make_unique<HeadlessConsole>());
    resetProgramState();
}

void GridTest::TearDown() { resetBrowser(); }

// Entries run down a column of 19 before moving right: index 20 gives the second row of the second
// column, where fillGrid puts F21.
GridCell GridTest::cellOf(int i) { return {GRID_TOP_ROW + i % 19, GRID_FIRST_COLUMN + (i / 19) * CELL_STEP}; }

void GridTest::fillGrid(int count) {
    uint8_t* video = console().video();
    for (int i = 0; i < count; ++i) {
        const GridCell cell = cellOf(i);
        const std::string name = "F" + std::to_string(i + 1);
        for (int k = 0; k < CELL_NAME_WIDTH; ++k) {
            // Each screen cell takes two bytes, character then colour, hence the factor 2. Name
            // positions past the end of the text get a zero byte, not a space.
            uint8_t* at = video + (cell.row * SCREEN_COLUMNS + cell.column + k) * 2;
            at[0] = k < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[k]) : 0;
            at[1] = settings.normalColour;
        }
        uint8_t* mark = video + (cell.row * SCREEN_COLUMNS + cell.column + CELL_NAME_WIDTH) * 2;
        mark[0] = MARK_PLAIN;
        mark[1] = settings.normalColour;
        // Overwritten on each pass, so it ends at the last entry; with a count of 0 it keeps its
        // earlier value.
        dirTable().lastCell = cell;
    }
    dirTable().entryCount = static_cast<uint16_t>(count);
    dirTable().shownCount = static_cast<uint16_t>(count);
}

std::string GridTest::rowBytes(int row) {
    std::string bytes;
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        bytes += static_cast<char>(console().cellChar(row, column));
    return bytes;
}

std::string GridTest::screenDump() const { return test::screenDump(console()); }

void DirectoryTest::SetUp() {
    GridTest::SetUp();
    dir_ = kd::test::makeTestDirectory(std::string("kd-browser-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    dos::setHostWorkingDirectory(dir_.string());
    dos::resetDosState();
}

void DirectoryTest::TearDown() {
    // The base teardown runs first, then the working directory is given up before the directory
    // itself is deleted.
    GridTest::TearDown();
    dos::setHostWorkingDirectory("");
    dos::resetDosState();
    std::filesystem::remove_all(dir_);
}

void DirectoryTest::makeFile(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
}

void DirectoryTest::makeDirectory(const std::string& name) { std::filesystem::create_directory(dir_ / name); }

}  // namespace kd::test
