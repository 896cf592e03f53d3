#include "help/help_commands.h"

#include "browser/browser_screen.h"
#include "core/command_table.h"
#include "help/help_screen.h"
#include "help/info_screen.h"
#include "help/key_screen.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"
#include "screen/pull_down.h"

namespace kd {
namespace {

// The Help pull-down's items in their order; the [Esc] item leaves without a choice.
enum HelpItem { helpPage, altKeys, ctrlKeys, mouseHelp };

// Opens the screen of a Help pull-down item; the menu stays open under it.
ItemOutcome openHelpItem(int item) {
    switch (item) {
        case helpPage: helpScreen(); break;
        case altKeys: keyScreen(KeyScreenKind::altKeys); break;
        case ctrlKeys: keyScreen(KeyScreenKind::ctrlKeys); break;
        case mouseHelp: keyScreen(KeyScreenKind::mouse); break;
        default: break;
    }
    return ItemOutcome::stayOpen;
}

MenuOutcome helpMenu() {
    const PullDownResult result = runPullDown(PullDownId::help, openHelpItem);
    // Left where it was opened, the screen under the menu is back as it was.
    if (result.exit == PullDownExit::chosen || result.exit == PullDownExit::none) keepScreenOnce();
    return MenuOutcome{result.exit, LoopStep::waitPass};
}

// A browser key's screen; the browser's screen is back as it was when it closes.
CommandAction showing(void (*screen)()) {
    return [screen] {
        screen();
        keepScreenOnce();
        return LoopStep::waitPass;
    };
}

}  // namespace

void registerHelpCommands() {
    setMenuAction(PullDownId::help, helpMenu);
    setCommand(extendedCommand(SCAN_ALT_A), showing([] { keyScreen(KeyScreenKind::altKeys); }));
    setCommand(commandOf(CHAR_CTRL_A), showing([] { keyScreen(KeyScreenKind::ctrlKeys); }));
    setCommand(extendedCommand(SCAN_F10), showing([] { keyScreen(KeyScreenKind::mouse); }));
    setCommand(extendedCommand(SCAN_F9), showing(infoScreen));
}

}  // namespace kd
