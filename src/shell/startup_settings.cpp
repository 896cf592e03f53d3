/*
 * Builds the settings path from the terminal's colour mode, then loads from it; the load's result
 * is ignored, so a failure stops no command.
 */
#include "shell/startup_settings.h"

#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/terminal/cell_style.h"

namespace kd {

void loadStartupSettings() {
    const bool mono = colourModeFromEnvironment() == ColourMode::mono;
    buildSettingsPath(mono ? DisplayType::monochrome : DisplayType::colour);
    loadSettings();
}

}  // namespace kd
