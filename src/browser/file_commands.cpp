// The file operations' part of the command loop: the File, X Drive and Dir pull-downs and
// the F5, Alt-D and Alt-R keys.
#include "browser/file_commands.h"

#include "browser/browser_screen.h"
#include "browser/directory_commands.h"
#include "browser/drive_menu.h"
#include "browser/file_operations.h"
#include "core/command_table.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"
#include "screen/notices.h"
#include "screen/pull_down.h"

namespace kd {
namespace {

constexpr int COPY_ITEM = 0;
constexpr int MOVE_ITEM = 1;
constexpr int DELETE_ITEM = 2;

// After a copy or move that gave a file up for want of room: the disk-full notice.
void noticeDiskFull() {
    if (!lastCopyRanOutOfRoom()) return;
    lastCopyRanOutOfRoom() = false;
    showDiskFullNotice();
    drawTitleLine();
}

LoopStep runOnce(void (*command)()) {
    command();
    return LoopStep::waitPass;
}

}  // namespace

MenuOutcome fileMenu() {
    const PullDownResult result = runPullDown(PullDownId::file);
    if (result.exit != PullDownExit::chosen) {
        if (result.exit == PullDownExit::none) keepScreenOnce();
        return {result.exit, LoopStep::waitPass};
    }
    switch (result.item) {
        case COPY_ITEM:
        case MOVE_ITEM:
            copyOrMoveTagged(result.item == MOVE_ITEM ? Transfer::move : Transfer::copy);
            noticeDiskFull();
            break;
        case DELETE_ITEM: deleteTagged(); break;
        default: break;
    }
    return {result.exit, LoopStep::waitPass};
}

void registerFileCommands() {
    setMenuAction(PullDownId::file, fileMenu);
    setMenuAction(PullDownId::xDrive, driveMenu);
    setMenuAction(PullDownId::dir, dirMenu);
    setCommand(extendedCommand(SCAN_F5), [] { return runOnce(makeDirectory); });
    setCommand(extendedCommand(SCAN_ALT_D), [] { return runOnce(deleteCursorEntry); });
    setCommand(extendedCommand(SCAN_ALT_R), [] { return runOnce(renameCursorEntry); });
}

}  // namespace kd
