#include "shell/program_state.h"

#include "browser/browser_state.h"
#include "platform/dos.h"
#include "print/print_job_state.h"
#include "screen/screen_writer.h"
#include "shell/loop_signals.h"
#include "shell/settings.h"
#include "shell/settings_file.h"
#include "shell/startup_state.h"

namespace kd {

void resetProgramState() {
    resetSettings();
    resetSettingsFile();
    resetStartupState();
    resetLoopSignals();
    resetScreen();
    resetBrowser();
    resetPrintState();
    dos::resetDosState();
}

}  // namespace kd
