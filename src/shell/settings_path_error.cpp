#include "shell/settings_path_error.h"

#include <string>

#include "core/beep.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/cp437.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect PATH_ERROR_WINDOW{7, 7, 18, 73};
constexpr int TEXT_COLUMN = 9;
constexpr int TEXT_ROW = 8;
constexpr int REASON_ROW = 10;
constexpr int PATH_ROW = 13;
constexpr size_t TEXT_WIDTH = 63;

constexpr const char* PATH_ERROR_LINES[] = {
    "Kordane could not save its settings.",
    "",
    "",
    "",
    "The settings file:",
    "",
    "",
    "KORDDATA names the directory for the settings file; the",
    "README says where it goes and how to choose another place.",
    "Press a key.",
};

// The path as screen characters: a host name in UTF-8 shows in code page 437 when it can.
std::string pathForScreen(const std::string& path) {
    std::string shown;
    return utf8ToCp437(path, shown) ? shown : path;
}

}  // namespace

void showSettingsPathError() {
    flushKeyboard();
    Popup window(PATH_ERROR_WINDOW, settings.normalColour, settings.highlightColour);
    int row = TEXT_ROW;
    for (const char* line : PATH_ERROR_LINES) drawTextAt(row++, TEXT_COLUMN, line);
    drawTextAt(REASON_ROW, TEXT_COLUMN, settingsSaveFailure().substr(0, TEXT_WIDTH).c_str());
    // A long path shows its end, where the file's own name is.
    const std::string path = pathForScreen(settingsHostPath());
    drawTextAt(PATH_ROW, TEXT_COLUMN,
               path.substr(path.size() > TEXT_WIDTH ? path.size() - TEXT_WIDTH : 0).c_str());
    waitKeyOrClickAndRelease();
}

}  // namespace kd
