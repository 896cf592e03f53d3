// The settings a test starts the program with, written as the settings file before it runs.
#pragma once

#include <filesystem>

#include "core/settings.h"

namespace kd::test {

// The built-in settings without the title screen's pause, so that the browser comes first.
Settings settingsWithoutTitle();

// The settings record as the settings file of directory (kord6.dat), readable and writable
// by its owner only, as the program trusts it. Returns the file's path.
std::filesystem::path writeSettingsFile(const std::filesystem::path& directory,
                                        const Settings& settings = settingsWithoutTitle());

}  // namespace kd::test
