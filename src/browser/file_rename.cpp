// Renaming the entry under the cursor.
#include <string>

#include "browser/browser_state.h"
#include "browser/file_operations.h"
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

constexpr WindowRect RENAME_WINDOW{9, 0, 12, 77};
constexpr uint8_t NAME_CAPACITY = 65;
constexpr const char* DIRECTORY_LABEL = "<DIR> ";

}  // namespace

void renameCursorEntry() {
    const std::string name = readCellName(browserState().cursor);
    const auto attributes = dos::getAttributes(name);
    if (!attributes.ok()) {
        beep(BEEP_ERROR);
        return;
    }
    const bool isDirectory = attributes.value == ATTR_DIRECTORY_ENTRY;
    const std::string label = isDirectory ? DIRECTORY_LABEL : "";
    std::optional<std::string> typed;
    {
        const uint8_t colour = settings.highlightColour;
        Popup window(RENAME_WINDOW, colour);
        writeAt(9, 2, colour, " RENAME ");
        writeAt(10, 2, colour, label + name + ">");
        writeAt(11, 2, colour, label);
        typed = readLineAt(11, 2 + static_cast<int>(label.size()), NAME_CAPACITY);
    }
    // The typed text goes to the rename as it stands; the DOS layer refuses what no name
    // may hold.
    if (typed && dos::renameFile(name, *typed).ok()) {
        loopSignals().rescanRequested = true;
        return;
    }
    beep(BEEP_ERROR);
}

}  // namespace kd
