#include "setup/settings_screen.h"

#include <array>

#include "browser/browser_screen.h"
#include "core/settings.h"
#include "platform/console.h"
#include "print/layout_options.h"
#include "print/output_device.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"
#include "setup/box_chars_editor.h"
#include "setup/colour_screen.h"
#include "setup/mouse_pointer_screen.h"
#include "setup/printer_codes.h"
#include "setup/setup_state.h"

namespace kd {
namespace {

constexpr WindowRect SCREEN_RECT = {7, 1, 18, 72};
constexpr int PANEL_COLUMN = 3;
constexpr int TITLE_ROW = 7;
constexpr int ESC_FIRST_COLUMN = 26;
constexpr int ESC_LAST_COLUMN = 28;

struct PanelLine {
    int row;
    const char* text;  // 0x01 marks each highlighted letter
};

// Some literals are split after \x01 because a hex escape takes in every hex digit that follows:
// unsplit, the B of "Box" or the E of "Edit" would become part of the escape.
constexpr std::array<PanelLine, 6> PANEL = {{
    {7,
     "DEFAULT SETTINGS  ::: [\x01"
     "E\x01s\x01"
     "c] to leave"},
    {9,
     "\x01"
     "Box Characters :                                   \x01Pmode           "},
    {11,
     "\x01"
     "Edit user defined characters                       \x01Header          "},
    {13,
     "\x01"
     "Change colors              mo\x01Use ptr               \x01T-printer       "},
    {15, "Printer \x01Setup              sn\x01Ow                    \x01New copy date"},
    {17,
     "single sheet \x01"
     "Feed          \x01R-control codes         \x01Margins"},
}};

// Each item's letter and the cell a click on it picks.
struct ItemCell {
    // In upper case, as nextRequest compares it with the typed letter after toUpper.
    uint8_t letter;
    int row;
    int column;
};

// Only the highlighted letter's own cell answers a click, so these columns must follow the text of
// PANEL: 29 visible characters precede the U of "Use", and 3 + 29 gives 32. A new item needs a row
// here and a case in runItem.
constexpr std::array<ItemCell, 13> ITEMS = {{
    {'B', 9, 3},
    {'P', 9, 54},
    {'E', 11, 3},
    {'H', 11, 54},
    {'C', 13, 3},
    {'U', 13, 32},
    {'T', 13, 54},
    {'S', 15, 11},
    {'O', 15, 32},
    {'N', 15, 54},
    {'F', 17, 16},
    {'R', 17, 30},
    {'M', 17, 54},
}};

constexpr uint8_t LEAVE = CHAR_ESC;
// Not on the panel: the output device's name.
constexpr KeyCode ALT_S = makeKey(SCAN_ALT_S, 0);
constexpr uint8_t NOTHING = 0;

// Only 1 counts as on; any other value becomes 1.
uint8_t flipped(uint8_t flag) { return flag == 1 ? 0 : 1; }

// The letter of the item under a click, LEAVE for the title's "Esc", NOTHING elsewhere.
uint8_t itemAt(CellPosition cell) {
    if (cell.row == TITLE_ROW && cell.column >= ESC_FIRST_COLUMN && cell.column <= ESC_LAST_COLUMN)
        return LEAVE;
    for (const ItemCell& item : ITEMS)
        if (item.row == cell.row && item.column == cell.column) return item.letter;
    return NOTHING;
}

// The next thing that asks for action: an item's letter, LEAVE, or Alt-S's key word. A
// left press acts once, however long the button is held.
KeyCode nextRequest() {
    for (;;) {
        if (mouseState().mousePresent) {
            readMouse();
            // The right button and the pointer's cell are saved before readPresses renews the
            // mouse state, so a right button seen by either reading leaves the screen.
            const bool rightHeld = mouseState().rightDown;
            const CellPosition cell = pointerCell();
            readPresses();
            if (rightHeld || mouseState().rightDown) {
                waitMouseRelease();
                return LEAVE;
            }
            if (mouseState().leftDown) {
                const uint8_t item = itemAt(cell);
                if (item != NOTHING) return item;
            }
        }
        if (keyWaiting()) {
            const KeyCode key = readKey();
            // Compared as a whole key word, because its character part is 0 and keyChar would lose
            // what sets it apart.
            if (key == ALT_S) return key;
            const uint8_t letter = toUpper(keyChar(key));
            if (letter == CHAR_ESC) return LEAVE;
            for (const ItemCell& item : ITEMS)
                if (item.letter == letter) return letter;
            // A key that picks nothing is dropped, and the next one is looked at without idling
            // first.
            continue;
        }
        console().idle(-1);
    }
}

// Carries out one item; the C item asks the caller for a redraw of the whole screen.
void runItem(KeyCode request, SettingsLeft& left) {
    switch (request) {
        case 'B': toggleBoxGraphics(); break;
        case 'P': settings.printMode = nextPrintMode(settings.printMode); break;
        case 'E':
            editUserBoxChars();
            waitMouseRelease();
            break;
        case 'H': settings.headerOff = flipped(settings.headerOff); break;
        case 'C':
            colourScreen();
            left = SettingsLeft::redrawAll;
            break;
        case 'U': mousePointerScreen(); break;
        case 'T': selectNextOutputPort(); break;
        case 'S': editPrinterCodes(); break;
        case 'O': settings.snowCheck = flipped(settings.snowCheck); break;
        case 'N':
            waitMouseRelease();
            toggleNewCopyDate();
            break;
        case 'F': settings.singleSheet = flipped(settings.singleSheet); break;
        case 'R': settings.skipCodesOnRedirect = flipped(settings.skipCodesOnRedirect); break;
        case 'M':
            // The click that chose the item is waited out first: the layout screen would
            // take a button still held for a click of its own.
            waitMouseRelease();
            layoutOptions();
            waitMouseRelease();
            break;
        case ALT_S: editOutputDeviceName(); break;
        default: break;
    }
}

void drawPanel() {
    for (const PanelLine& line : PANEL) drawTextAt(line.row, PANEL_COLUMN, line.text);
}

}  // namespace

SettingsLeft defaultSettingsScreen() {
    SettingsLeft left = SettingsLeft::keepMenu;
    Popup popup(SCREEN_RECT, settings.markColour, settings.highlightColour);
    drawPanel();
    setPointerBox(SCREEN_RECT.left, SCREEN_RECT.right, SCREEN_RECT.top, SCREEN_RECT.bottom);
    // Driver units, eight to a cell: the starting values 320 and 96 are column 40, row 12, which
    // lies inside the box just set.
    mouseState().pointerX = setupState().settingsPointerX;
    mouseState().pointerY = setupState().settingsPointerY;
    movePointer();
    // Presses made before the screen opened must not pick an item on it.
    forgetPresses();
    for (;;) {
        drawSettingsValues();
        const KeyCode request = nextRequest();
        if (request == LEAVE) break;
        runItem(request, left);
    }
    waitMouseRelease();
    // Read again once the buttons are up, so that the place remembered is where the pointer was
    // finally left.
    readMouse();
    setupState().settingsPointerX = mouseState().pointerX;
    setupState().settingsPointerY = mouseState().pointerY;
    return left;
}

}  // namespace kd
