#include "core/settings_file.h"

#include "core/beep.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/names.h"
#include "platform/trusted_file.h"

namespace kd {
namespace {

struct SettingsFileState {
    std::string path;
    bool pathBad = false;
};

SettingsFileState& fileState() {
    static SettingsFileState state;
    return state;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string settingsPathFor(std::string_view directory, DisplayType display) {
    std::string path;
    for (char c : directory) {
        if (c == '\0' || c == '\r' || c == '\n' || path.size() == SETTINGS_DIRECTORY_MAX) break;
        path += c;
    }
    if (!path.empty()) {
        char& last = path.back();
        if (static_cast<unsigned char>(last) < 32)
            last = '\\';
        else if (!isSeparator(last))
            path += '\\';
    }
    path += display == DisplayType::monochrome ? SETTINGS_NAME_MONO : SETTINGS_NAME_COLOUR;
    return path;
}

void buildSettingsPath(DisplayType display) {
    const std::optional<std::string> value = dos::getEnvironment("KORDDATA");
    fileState().path = settingsPathFor(value ? *value : std::string(), display);
}

const std::string& settingsPath() { return fileState().path; }

bool settingsPathBad() { return fileState().pathBad; }

bool loadSettings() {
    const dos::DosResult<std::string> host = dos::hostPath(settingsPath());
    if (!host.ok()) return false;
    // A short file replaces only the leading bytes; the rest keep their defaults. Reading
    // into a copy keeps the record whole if the read fails half way.
    Settings loaded = settings;
    const TrustedRead read = readTrustedFile(host.value, loaded.bytes(), SETTINGS_BYTES);
    if (read.status != TrustedReadStatus::ok) return false;
    settings = loaded;
    return true;
}

void normaliseSettings() {
    if (settings.sortMode > SORT_NONE) settings.sortMode = SORT_ALPHABETICAL;
    settings.sortLabelRef = settings.sortMode;
}

void saveSettings() {
    const dos::DosResult<std::string> host = dos::hostPath(settingsPath());
    if (host.ok() && replaceFileAtomically(host.value, settings.bytes(), SETTINGS_BYTES)) return;
    beep(BEEP_ERROR);
    fileState().pathBad = true;
}

void resetSettingsFile() { fileState() = SettingsFileState{}; }

}  // namespace kd
