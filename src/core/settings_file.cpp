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
    bool makeDirectory = false;  // the user's configuration directory, made when first saved
    std::string saveFailure;     // why the file was not saved
};

// What the save-error box says for a file at the name that is not trusted.
const char* distrustText(Distrust why) {
    switch (why) {
        case Distrust::none: return "";
        case Distrust::notRegular: return "The name is taken by something that is not a file.";
        case Distrust::notOwn: return "The file belongs to another user; it was left as it is.";
        case Distrust::othersMayWrite: return "Others may write the file; it was left as it is.";
        case Distrust::linkNotOwn: return "The file is a link of another user; it was left as it is.";
        case Distrust::linkTargetMissing: return "The file is a link to nothing; it was left as it is.";
    }
    return "";
}

// The host directory of a host path.
std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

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
        // A host directory (KORDDATA=/home/me/.kordane) is joined the host's way.
        const char separator = path.front() == '/' ? '/' : '\\';
        char& last = path.back();
        if (static_cast<unsigned char>(last) < 32)
            last = separator;
        else if (!isSeparator(last))
            path += separator;
    }
    path += display == DisplayType::monochrome ? SETTINGS_NAME_MONO : SETTINGS_NAME_COLOUR;
    return path;
}

void buildSettingsPath(DisplayType display) {
    SettingsFileState& state = fileState();
    const std::optional<std::string> value = dos::getEnvironment("KORDDATA");
    if (value) {
        state.path = settingsPathFor(*value, display);
        return;
    }
    // Unset: a file already in the start directory is used there (older set-ups), else the
    // user's configuration directory holds it. Host paths, as a path beginning with "/" is.
    const std::string name = display == DisplayType::monochrome ? SETTINGS_NAME_MONO : SETTINGS_NAME_COLOUR;
    const std::optional<std::string> start = dos::hostStartDirectory();
    if (start && hostEntryExists(*start + "/" + name)) {
        state.path = (*start == "/" ? "" : *start) + "/" + name;
        return;
    }
    const std::string configuration = userConfigDirectory();
    if (!configuration.empty()) {
        state.path = configuration + "/" + name;
        state.makeDirectory = true;
    } else if (start) {
        state.path = (*start == "/" ? "" : *start) + "/" + name;
    } else {
        state.path = name;
        state.saveFailure = "There is no home directory, and the start directory has no name.";
    }
}

const std::string& settingsPath() { return fileState().path; }

std::string settingsHostPath() {
    const dos::DosResult<std::string> host = dos::hostPath(settingsPath());
    return host.ok() ? host.value : settingsPath();
}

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
    if (settings.printMode >= PRINT_MODE_COUNT) settings.printMode = 0;
    // One reading of every on-off switch, whatever byte a damaged file holds: not 0 is on.
    for (uint8_t* flag : {&settings.headerOff,
                          &settings.boxGraphics,
                          &settings.autoTagAdvance,
                          &settings.soundOff,
                          &settings.picaOn,
                          &settings.nlqOn,
                          &settings.compressOn,
                          &settings.filterOn,
                          &settings.mouseReversed,
                          &settings.lineNumbers,
                          &settings.newCopyDate,
                          &settings.specialOn,
                          &settings.clearAtExit,
                          &settings.smartMode,
                          &settings.trimLeadingSpaces,
                          &settings.linefeedStrip,
                          &settings.skipCodesOnRedirect,
                          &settings.singleSheet,
                          &settings.snowCheck,
                          &settings.deleteLeftMargin})
        if (*flag != 0) *flag = 1;
}

void saveSettings() {
    SettingsFileState& state = fileState();
    if (state.saveFailure.empty() && state.makeDirectory && !makePrivateDirectories(parentOf(settingsPath())))
        state.saveFailure = "Its directory could not be made.";
    if (state.saveFailure.empty()) {
        const dos::DosResult<std::string> host = dos::hostPath(settingsPath());
        // A file the program does not trust is never overwritten.
        const Distrust why = host.ok() ? checkTrust(host.value) : Distrust::none;
        if (why != Distrust::none)
            state.saveFailure = distrustText(why);
        else if (host.ok() && replaceFileAtomically(host.value, settings.bytes(), SETTINGS_BYTES))
            return;
        else
            state.saveFailure = "Its directory is missing or not writable, or the disk is full.";
    }
    beep(BEEP_ERROR);
    state.pathBad = true;
}

const std::string& settingsSaveFailure() { return fileState().saveFailure; }

void resetSettingsFile() { fileState() = SettingsFileState{}; }

}  // namespace kd
