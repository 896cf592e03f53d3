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
constexpr int PATH_ROW = 14;

constexpr const char* PATH_ERROR_LINES[] = {
    "Your SET KORDDATA=  statement is not set up correctly!",
    "Please read K64.DOC file or the READ.ME file included,",
    "for easy instructions.",
    "Else your disk may be write-protected!",
    "",
    "Kordane could not find the following path.",
    "",
    "",
    "",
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
    drawTextAt(PATH_ROW, TEXT_COLUMN, pathForScreen(settingsPath()).c_str());
    waitKeyOrClickAndRelease();
}

}  // namespace kd
