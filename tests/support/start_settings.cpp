/*
 * Makes the settings record by clearing one field of the built-in settings, and writes its raw
 * bytes as the whole file, replacing what was there, before setting its mode.
 */
#include "support/start_settings.h"

#include <sys/stat.h>

#include <string_view>

#include "support/test_files.h"

namespace kd::test {

Settings settingsWithoutTitle() {
    Settings settings = builtInSettings();
    settings.pauseAtTitle = 0;
    return settings;
}

std::filesystem::path writeSettingsFile(const std::filesystem::path& directory, const Settings& settings) {
    const std::filesystem::path file = directory / "kord6.dat";
    writeFile(file, std::string_view(reinterpret_cast<const char*>(settings.bytes()), SETTINGS_BYTES));
    chmod(file.c_str(), 0600);
    return file;
}

}  // namespace kd::test
