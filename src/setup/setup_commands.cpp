#include "setup/setup_commands.h"

#include "core/command_table.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"
#include "screen/pull_down.h"
#include "setup/colour_screen.h"
#include "setup/printer_models.h"
#include "setup/quick_toggles.h"
#include "setup/settings_screen.h"
#include "setup/start_exit_options.h"

namespace kd {
namespace {

constexpr int SETTINGS_ITEM = 0;

// The Set pull-down: its settings item opens the settings screen over the open menu, which
// stays open afterwards unless the colour screen was opened from it.
MenuOutcome runSetMenu() {
    bool redraw = false;
    const PullDownResult result = runPullDown(PullDownId::set, [&redraw](int item) {
        if (item != SETTINGS_ITEM) return ItemOutcome::close;
        if (defaultSettingsScreen() == SettingsLeft::keepMenu) return ItemOutcome::stayOpen;
        redraw = true;
        return ItemOutcome::close;
    });
    return {result.exit, redraw ? LoopStep::fullPass : LoopStep::waitPass};
}

template <void (*screen)()>
LoopStep thenWait() {
    screen();
    return LoopStep::waitPass;
}

}  // namespace

void registerSetupCommands() {
    setMenuAction(PullDownId::set, runSetMenu);
    setCommand(extendedCommand(SCAN_F4), thenWait<installPrinterModel>);
    setCommand(extendedCommand(SCAN_ALT_U), thenWait<askStartExitOptions>);
    setCommand(CHAR_CTRL_N, thenWait<toggleLineNumbers>);
    setCommand(CHAR_CTRL_B, thenWait<toggleMouseButtons>);
    // Any colour may have changed: the whole screen is drawn again.
    setCommand(extendedCommand(SCAN_ALT_C), [] {
        colourScreen();
        return LoopStep::fullPass;
    });
}

}  // namespace kd
