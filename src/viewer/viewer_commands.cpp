// What the command loop does for the viewer's commands: V and the View pull-down view the
// file under the cursor, Ctrl-S sets the mouse scroll speed.
#include "viewer/viewer_commands.h"

#include "browser/dir_view.h"
#include "core/command_table.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"
#include "screen/pull_down.h"
#include "viewer/viewer.h"

namespace kd {
namespace {

constexpr int VIEW_FILE_ITEM = 0;

// The View pull-down; its "[V]iew file" item views the file once the menu has closed. After
// a viewing, the next reading of the directory shows no sort label box.
MenuOutcome viewMenu() {
    const PullDownResult result = runPullDown(PullDownId::view);
    if (result.exit == PullDownExit::chosen && result.item == VIEW_FILE_ITEM) {
        viewFile();
        sortBoxSuppressed = true;
    }
    return MenuOutcome{result.exit, LoopStep::waitPass};
}

}  // namespace

void registerViewerCommands() {
    setMenuAction(PullDownId::view, viewMenu);
    setCommand(CHAR_CTRL_S, [] {
        setMouseScrollSpeed();
        return LoopStep::waitPass;
    });
}

}  // namespace kd
