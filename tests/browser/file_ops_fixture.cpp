/*
 * Runs the command loop in a Session whose drive D: is a fresh temporary directory named after the
 * running test. Tests first create files on disk, then call start(), and from there steer with key
 * presses and read results back from the screen text or the disk. The cell lookup underlies both
 * the cursor movement and the mark check, so these need a started session.
 */
#include "file_ops_fixture.h"

#include <utility>

#include "platform/dos.h"
#include "screen/mouse.h"
#include "shell/command_loop.h"
#include "support/session.h"

namespace kd::test {
namespace {

// The command loop from its first full pass, with the program's commands registered.
int fileOpsProgram() {
    resetMouse();
    setPointerShape();
    mainPointerBox();
    commandLoop();
    return 0;
}

}  // namespace

void FileOpsSession::SetUp() {
    dir_ = kd::test::makeTestDirectory(std::string("kd-fileops-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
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
    // The old pair goes first because plain assignment would construct the new ScopedEnv before
    // destroying the old one.
    session_.reset();
    drives_.reset();
    drives_ = std::make_unique<ScopedEnv>("KORDDRIVES", "D=" + dir_.string() + extraDrives());
    SessionOptions options = programOptions(dir_);
    options.program = fileOpsProgram;
    session_ = std::make_unique<Session>(std::move(options));
    if (before) before();
    session_->start();
    return *session_;
}

GridCell FileOpsSession::cellOf(const std::string& name) const {
    for (int column = GRID_FIRST_COLUMN; column <= GRID_LAST_COLUMN; column += CELL_STEP)
        for (int row = GRID_TOP_ROW; row <= GRID_BOTTOM_ROW; ++row) {
            std::string shown = session_->text(row, column, CELL_NAME_WIDTH);
            // Names are compared without their padding; for an all-blank cell npos + 1 is 0, so
            // the whole text is erased.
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
    // Down runs through a column of 19 rows and on into the next: the third row of the second
    // column takes 1 * 19 + 2 = 21 presses.
    const int steps = (cell.column - GRID_FIRST_COLUMN) / CELL_STEP * 19 + cell.row - GRID_TOP_ROW;
    for (int i = 0; i < steps; ++i) session_->press("Down");
}

void FileOpsSession::tag(const std::string& name) {
    cursorTo(name);
    session_->press("Space");
}

// Returns right after Enter, leaving any overwrite or error question on the screen for the test to
// answer.
void FileOpsSession::copyTaggedTo(Session& s, const char* item, const std::string& target) {
    s.press("f");
    s.press(item);
    s.type(target);
    s.press("Enter");
}

void FileOpsSession::makeFile(const std::string& relative, const std::string& content) const {
    writeFile(path(relative), content);
}

void FileOpsSession::makeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
}

std::string FileOpsSession::readFile(const std::string& relative) const {
    // The qualifier is needed, since the bare name would find this member and call itself.
    return test::readFile(path(relative));
}

bool FileOpsSession::exists(const std::string& relative) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path(relative), ignored));
}

}  // namespace kd::test
