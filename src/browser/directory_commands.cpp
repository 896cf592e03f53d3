// Entering directories and typed paths, and making directories.
#include "browser/directory_commands.h"

#include <string>

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/drive_menu.h"
#include "browser/page_grid.h"
#include "browser/prompts.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/popup.h"
#include "screen/screen_area.h"

namespace kd {
namespace {

constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;
constexpr uint8_t PATH_CAPACITY = 65;
constexpr uint8_t DIRECTORY_NAME_CAPACITY = 20;

std::string currentDirectory() {
    const auto directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    return directory.ok() ? directory.value : std::string();
}

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

// The path to the directory entry name of the current directory: "." is the root, ".."
// the parent (none at the root, where the change then fails).
std::string pathOfEntry(std::string_view name) {
    const std::string current = currentDirectory();
    if (name == ".") return "\\.";
    if (name == "..") {
        if (current.empty()) return {};
        const std::string parent = "\\" + current;
        return parent.substr(0, std::max<size_t>(parent.rfind('\\'), 1));
    }
    return current.empty() ? "\\" + std::string(name) : "\\" + current + "\\" + std::string(name);
}

// A typed path as the change of directory takes it: from the root of the current drive
// unless it names a drive (a drive alone is its current directory), without one trailing
// backslash.
std::string typedPath(std::string text) {
    if (hasDriveLetter(text) && text.size() == 2) text += '.';
    if (!hasDriveLetter(text) && (text.empty() || text[0] != '\\')) text.insert(0, "\\");
    if (text.size() > 1 && text.back() == '\\' && text[text.size() - 2] != ':') text.pop_back();
    return text;
}

// The "  Enter new path: " box; a path accepted starts the paging afresh.
void askForPath() {
    Popup box(WindowRect{20, 0, 23, 79}, settings.highlightColour);
    writeAt(21, 1, settings.highlightColour, "  Enter new path: ");
    clearArea(22, 1, 22, 70, PLAIN_ATTRIBUTE);
    screenState().attribute = PLAIN_ATTRIBUTE;
    const auto text = readLineAt(22, 1, PATH_CAPACITY);
    if (!text || text->empty()) return;
    const std::string path = typedPath(*text);
    if (!changeDirectory(path)) return;
    // A path on another drive shows that drive.
    if (hasDriveLetter(path)) {
        driveState().selectedDrive = static_cast<uint8_t>((path[0] & ~0x20) - 'A');
        selectDrive();
    }
    DirTable& table = dirTable();
    table.pageFull = false;
    table.shownCount = 0;
    browserState().pageDownAfterScanCount = 0;
}

}  // namespace

bool changeDirectory(std::string_view path) {
    if (dos::changeDirectory(path).ok()) return true;
    beep(BEEP_ERROR);
    return false;
}

void directoryCommand(std::string_view name) {
    const auto attributes = dos::getAttributes(name);
    if (attributes.ok() && attributes.value == ATTR_DIRECTORY_ENTRY)
        changeDirectory(pathOfEntry(name));
    else
        askForPath();
}

MenuOutcome dirMenu() {
    const std::string name = readCellName(browserState().cursor);
    const PullDownResult result = runPullDown(PullDownId::dir);
    if (result.exit != PullDownExit::chosen) return {result.exit, LoopStep::waitPass};
    directoryCommand(name);
    loopSignals().directoryChanged = true;
    return {result.exit, LoopStep::fullPass};
}

void makeDirectory() {
    flushKeyboard();
    Popup window(WindowRect{7, 7, 14, 73}, settings.highlightColour);
    const uint8_t colour = settings.highlightColour;
    writeAt(8, 9, colour, "Enter name of the new directory to reside in ");
    writeAt(9, 9, colour,
            std::string(1, static_cast<char>('A' + dos::currentDrive())) + ":\\" + currentDirectory());
    screenState().attribute = colour;
    const auto name = readLineAt(11, 9, DIRECTORY_NAME_CAPACITY);
    if (!name) return;
    if (dos::makeDirectory(*name).ok()) {
        loopSignals().rescanRequested = true;
        return;
    }
    beep(BEEP_ERROR);
    writeAt(12, 9, colour, " Can not make the directory: " + *name, 72);
    waitForKeyOrClick();
}

}  // namespace kd
