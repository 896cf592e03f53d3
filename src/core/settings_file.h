// The settings file: the byte image of the settings record, read once at start-up over the
// built-in defaults and written once, whole, when the program ends. Colour and monochrome
// displays keep separate files side by side.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace kd {

constexpr const char* SETTINGS_NAME_COLOUR = "kord6.dat";
constexpr const char* SETTINGS_NAME_MONO = "kord6.mon";
// Longest KORDDATA value used; a longer one is cut.
constexpr size_t SETTINGS_DIRECTORY_MAX = 65;

// The settings path for a KORDDATA value (empty when unset) and a display type.
std::string settingsPathFor(std::string_view directory, DisplayType display);

// Builds the program's settings path from KORDDATA and the display type (once, at start-up).
// With KORDDATA unset: the file in the start directory when one is there, else in the
// user's configuration directory ($XDG_CONFIG_HOME/kordane, ~/.config/kordane).
void buildSettingsPath(DisplayType display);
// The path built at start-up, used for reading and writing and shown by the information
// screen.
const std::string& settingsPath();
// The same file as a path of the host, as the screens show it to a person (with "/"); the
// path as built when it leads nowhere the host has.
std::string settingsHostPath();

// Reads the file over the record; false when it could not be read (the caller beeps).
// A file that is not a regular file owned by the user, or that others may write (see
// checkTrust), is not read.
bool loadSettings();

// Brings loaded values back into their range, once, so that every part reads them alike: a
// sort mode outside 0-2 becomes alphabetical (the sort label follows the mode), a print
// mode above 3 becomes 0, and an on-off switch holding anything but 0 is on (1).
void normaliseSettings();

// Writes the whole record to the settings path, replacing the old file at once (or the
// target of the user's own link), and making the user's configuration directory when the
// file lives there. A file at the path the program does not trust is never overwritten.
// On failure beeps, sets settingsPathBad and leaves any old file whole.
void saveSettings();

// Set by saveSettings when the file could not be created.
bool settingsPathBad();
// Why it was not saved, in words for the save-error box.
const std::string& settingsSaveFailure();

// Forgets the path and the failure flag.
void resetSettingsFile();

}  // namespace kd
