#include "shell/shell_commands.h"

#include "browser/browser_screen.h"
#include "browser/file_commands.h"
#include "browser/file_info.h"
#include "core/command_table.h"
#include "help/help_commands.h"
#include "print/print_commands.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"
#include "setup/setup_commands.h"
#include "shell/command_loop.h"
#include "viewer/viewer_commands.h"

namespace kd {
namespace {

constexpr int QUIT_YES_ITEM = 0;

// The menu each command letter of the menu bar opens; Esc (and Q) opens Quit.
struct MenuLetter {
    Command command;
    PullDownId menu;
};
constexpr MenuLetter MENU_LETTERS[] = {
    {'V', PullDownId::view}, {'P', PullDownId::print}, {'F', PullDownId::file}, {'X', PullDownId::xDrive},
    {'D', PullDownId::dir},  {'S', PullDownId::set},   {'H', PullDownId::help}, {CHAR_ESC, PullDownId::quit},
};

// Enter: the entry's information, then the View pull-down for a file, the Dir pull-down
// for anything else.
LoopStep enterCommand() {
    showInfoLine();
    return runMenuChain(cursorEntryKind() == CursorEntry::file ? PullDownId::view : PullDownId::dir);
}

// The Quit pull-down: its Yes ends the program.
MenuOutcome quitMenu() {
    const PullDownResult result = runPullDown(PullDownId::quit);
    const bool yes = result.exit == PullDownExit::chosen && result.item == QUIT_YES_ITEM;
    return MenuOutcome{result.exit, yes ? LoopStep::endProgram : LoopStep::waitPass};
}

}  // namespace

void registerShellCommands() {
    for (const MenuLetter& letter : MENU_LETTERS) {
        const PullDownId menu = letter.menu;
        setCommand(letter.command, [menu] { return runMenuChain(menu); });
    }
    setCommand(CHAR_ENTER, enterCommand);
    setMenuAction(PullDownId::quit, quitMenu);
}

void registerProgramCommands() {
    resetCommandTable();
    resetMenuTable();
    registerShellCommands();
    registerFileCommands();
    registerPrintCommands();
    registerSetupCommands();
    registerViewerCommands();
    registerHelpCommands();
}

}  // namespace kd
