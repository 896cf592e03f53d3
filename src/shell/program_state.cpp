/*
 * Puts the program's shared state back by calling the reset of each subsystem in turn, then
 * registers the commands again so that the tables are filled.
 */
#include "shell/program_state.h"

#include "browser/browser_reset.h"
#include "browser/browser_state.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/startup_state.h"
#include "format/print_reset.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "print/progress_bar.h"
#include "screen/screen_writer.h"
#include "setup/setup_state.h"
#include "shell/shell_commands.h"
#include "viewer/viewer_state.h"

namespace kd {

void resetProgramState() {
    resetSettings();
    resetSettingsFile();
    resetStartupState();
    resetLoopSignals();
    resetScreen();
    resetBrowser();
    resetSetup();
    resetPrintState();
    resetProgress();
    resetViewerState();
    dos::resetDosState();
    resetInterrupts();
    // Registration empties both tables before it fills them, so repeated resets do not pile up
    // entries.
    registerProgramCommands();
}

}  // namespace kd
