#include "file_ops_fixture.h"

#include <atomic>
#include <fstream>

#include "browser/browser_screen.h"
#include "browser/dir_table.h"
#include "browser/file_operations.h"
#include "core/command_table.h"
#include "core/loop_signals.h"
#include "platform/dos.h"
#include "platform/headless/key_names.h"
#include "screen/menu_table.h"
#include "screen/mouse.h"
#include "shell/command_loop.h"
#include "shell/program_state.h"

namespace kd::test {
namespace {

std::atomic<Command> pendingCommand{NO_COMMAND};

PullDownId menuOfLetter(uint8_t letter) {
    switch (letter) {
        case 'V': return PullDownId::view;
        case 'P': return PullDownId::print;
        case 'F': return PullDownId::file;
        case 'X': return PullDownId::xDrive;
        case 'D': return PullDownId::dir;
        case 'S': return PullDownId::set;
        case 'H': return PullDownId::help;
        default: return PullDownId::quit;
    }
}

// Opens a pull-down and its neighbours while they are left with Left or Right.
LoopStep runMenuChain(PullDownId id) {
    for (;;) {
        const MenuOutcome outcome = runMenu(id);
        if (outcome.exit == PullDownExit::chainLeft)
            id = leftNeighbour(id);
        else if (outcome.exit == PullDownExit::chainRight)
            id = rightNeighbour(id);
        else
            return outcome.step;
    }
}

// The command loop's passes as far as the file operations need them.
int fileOpsProgram() {
    resetMouse();
    setPointerShape();
    mainPointerBox();
    registerFileCommands();
    for (;;) {
        do {
            resetCopyCounts();
            loopSignals().rescanRequested = false;
            drawMainFrame();
        } while (!readDirectory());
        drawHomeScreen();
        LoopStep step = LoopStep::waitPass;
        while (step == LoopStep::waitPass && !loopSignals().rescanRequested) {
            const uint8_t command = browseLoop();
            if (const Command pending = pendingCommand.exchange(NO_COMMAND); pending != NO_COMMAND)
                step = runCommand(pending);
            else if (command == 'F' || command == 'X' || command == 'D')
                step = runMenuChain(menuOfLetter(command));
            else if (command == CHAR_ENTER && cursorEntryKind() != CursorEntry::file)
                step = runMenuChain(PullDownId::dir);
        }
    }
}

}  // namespace

void FileOpsSession::SetUp() {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("kd-fileops-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    pendingCommand = NO_COMMAND;
}

void FileOpsSession::TearDown() {
    session_.reset();
    drives_.reset();
    dos::setHostWorkingDirectory("");
    dos::resetDosState();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

Session& FileOpsSession::start(const std::function<void()>& before) {
    session_.reset();
    drives_.reset();
    drives_ = std::make_unique<ScopedEnv>("KORDDRIVES", "D=" + dir_.string() + extraDrives());
    session_ = std::make_unique<Session>(SessionOptions{
        .program = fileOpsProgram,
        .enterDirectory =
            [](const std::filesystem::path& dir) {
                dos::setHostWorkingDirectory(dir.string());
                dos::resetDosState();
            },
        .reset =
            [] {
                resetProgramState();
                resetCommandTable();
                resetMenuTable();
            },
        .directory = dir_,
    });
    if (before) before();
    session_->start();
    return *session_;
}

void FileOpsSession::pressCommand(const char* keyName) {
    const auto key = keyWordByName(keyName);
    ASSERT_TRUE(key.has_value()) << keyName;
    pendingCommand = commandOf(*key);
    session_->press(keyName);
}

GridCell FileOpsSession::cellOf(const std::string& name) const {
    for (int column = GRID_FIRST_COLUMN; column <= GRID_LAST_COLUMN; column += CELL_STEP)
        for (int row = GRID_TOP_ROW; row <= GRID_BOTTOM_ROW; ++row) {
            std::string shown = session_->text(row, column, CELL_NAME_WIDTH);
            shown.erase(shown.find_last_not_of(' ') + 1);
            if (shown == name) return {row, column};
        }
    return {0, 0};
}

std::string FileOpsSession::markOf(const std::string& name) const {
    const GridCell cell = cellOf(name);
    return cell.row == 0 ? std::string("(no cell)")
                         : session_->text(cell.row, cell.column + CELL_NAME_WIDTH, 1);
}

void FileOpsSession::cursorTo(const std::string& name) {
    const GridCell cell = cellOf(name);
    ASSERT_NE(cell.row, 0) << name << " is not on the page\n" << session_->dump();
    session_->press("Home");
    const int steps = (cell.column - GRID_FIRST_COLUMN) / CELL_STEP * 19 + cell.row - GRID_TOP_ROW;
    for (int i = 0; i < steps; ++i) session_->press("Down");
}

void FileOpsSession::tag(const std::string& name) {
    cursorTo(name);
    session_->press("Space");
}

void FileOpsSession::makeFile(const std::string& relative, const std::string& content) const {
    std::ofstream(path(relative), std::ios::binary) << content;
}

void FileOpsSession::makeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
}

std::string FileOpsSession::readFile(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileOpsSession::exists(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path(relative), ignored));
}

}  // namespace kd::test
