#include "shell/program_state.h"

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
}

}  // namespace kd
