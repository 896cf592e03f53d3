/*
 * Puts up a full-screen page of key explanations whose function keys can open other screens.
 * drawPage fills the page once from the constant tables; the loop in helpScreen then looks each
 * key up in FUNCTION_KEYS, runs its action, and either waits again or closes. The page is not
 * redrawn between keys, so a screen opened from it has to give back what it covered. Colours are
 * passed through the shared ScreenState, which makes the order of the drawing steps matter.
 */
#include "help/help_screen.h"

#include "browser/browser_screen.h"
#include "browser/directory_commands.h"
#include "core/settings.h"
#include "help/help_text.h"
#include "help/info_screen.h"
#include "help/key_screen.h"
#include "platform/console.h"
#include "print/layout_options.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"
#include "setup/printer_models.h"

namespace kd {
namespace {

constexpr int TEXT_COLUMN = 2;
constexpr int LEGEND_COLUMN = 65;
constexpr int KEY_NAME_COLUMN = 61;
constexpr int KEY_TEXT_COLUMN = 65;
// The band behind the function keys' names.
constexpr WindowRect KEY_BAND{1, 60, 23, 63};

// Row 1 is the longest line: 58 characters from column 2 to 59, just short of the key band at
// column 60.
constexpr HelpLine PAGE_LINES[] = {
    {1, "Use the cursor keys to move to the file you want to print."},
    {2, "[Home] = top-left       [End] = bottom-right"},
    {3, "The space bar will tag or untag the files."},
    {5, "[ H]═════► Help menu"},
    {6, "[ S]═════► Settings"},
    {7, "[Ctrl-A]═► Shows Ctrl-keys functions"},
    {8, "[Alt-A]══► Shows Alt-keys  functions"},
    {9, "[TAB]════► Tag All Toggle"},
    {10, "[Page Dn]► Display more Files if any."},
    {11, "[ 0]═════► Put you in Print·Mode0  normal"},
    {12, "[ 1]═════► Put you in Print·Mode1"},
    {13, "[ 2]═════► Print·Mode2  skips extra blank lines past 1"},
    {14, "[ 3]═════► Print·Mode3  skips most blank lines"},
    {15, "[Alt-B]══► Toggle Ibm/User defined Box Graphics"},
    {16, "[Alt-C]══► Change Colors"},
    {17, "[Alt-D]══► Delete File under cursor"},
    {18, "[Alt-F]══► Toggle Cursor Blink"},
    {19, "[Alt-I]══► Toggle on/off the Information Display."},
    {20, "[Alt-P]══► Preview # of pages printed for each P_mode"},
    {21, "[Alt-R]══► Rename"},
    {22, "[Alt-S]══► Toggle Sound"},
    {23, "[Esc]════► Quit."},
};

// Each colour of the legend names what the browser shows in it.
struct LegendEntry {
    uint8_t row;
    const char* text;
    // Names the setting rather than holding a colour, so the constant table shows the colours in
    // force when the page is drawn.
    uint8_t Settings::*colour;
};

// Each text is padded to 13 characters, the length of LEGEND_SECOND_LINE, so both lines colour an
// even block from column 65 to 77.
constexpr LegendEntry LEGEND[] = {
    {1, "TODAY FILES  ", &Settings::todayColour},
    {4, "Directories  ", &Settings::highlightColour},
    {7, "Tagged files ", &Settings::markColour},
};
constexpr const char* LEGEND_SECOND_LINE = "in this color";

// What the page does after a function key's screen.
enum class AfterKey { pageStays, pageCloses };

struct FunctionKey {
    uint8_t row;
    uint8_t scan;
    const char* name;
    const char* text;
    void (*action)();  // the screen the key opens over the page; nullptr for none
    AfterKey after;
};

// A key without an action still needs its entry: if it had none, functionKeyOf would return
// nullptr and F1 or F8 would close the page.
constexpr FunctionKey FUNCTION_KEYS[] = {
    {11, SCAN_F1, "F1", "Help", nullptr, AfterKey::pageStays},
    {13, SCAN_F2, "F2", "Select Margins", layoutOptions, AfterKey::pageStays},
    {15, SCAN_F4, "F4", "Pick Printer", installPrinterModel, AfterKey::pageStays},
    {17, SCAN_F5, "F5", "Make Directory", makeDirectory, AfterKey::pageStays},
    {19, SCAN_F8, "F8", "Inspect File", nullptr, AfterKey::pageStays},
    {21, SCAN_F9, "F9", "Info", infoScreen, AfterKey::pageStays},
    {23, SCAN_F10, "F10", "Mouse Help", [] { keyScreen(KeyScreenKind::mouse); }, AfterKey::pageCloses},
};

void drawLegend() {
    ScreenState& s = screenState();
    for (const LegendEntry& entry : LEGEND) {
        s.attribute = settings.*entry.colour;
        drawGlyphsAt(entry.row, LEGEND_COLUMN, entry.text);
        drawGlyphsAt(entry.row + 1, LEGEND_COLUMN, LEGEND_SECOND_LINE);
    }
}

void drawFunctionKeys() {
    ScreenState& s = screenState();
    const WindowRect page = s.window;
    // clearWindow fills the current window, so the band stands in for the page's window during the
    // fill and the old one is put back before the texts.
    s.window = KEY_BAND;
    s.attribute = settings.highlightColour;
    clearWindow();
    s.window = page;
    for (const FunctionKey& key : FUNCTION_KEYS) {
        s.attribute = settings.highlightColour;
        drawGlyphsAt(key.row, KEY_NAME_COLUMN, key.name);
        s.attribute = settings.normalColour;
        drawGlyphsAt(key.row, KEY_TEXT_COLUMN, key.text);
    }
}

void drawPage() {
    // These lines set no attribute of their own, so they come before the legend and the key
    // column, which change it.
    drawLines(PAGE_LINES, TEXT_COLUMN);
    drawLegend();
    drawFunctionKeys();
}

// The function key a key word is, by its scan code; nullptr for any other key or a click.
const FunctionKey* functionKeyOf(KeyCode key) {
    if (key == 0) return nullptr;
    for (const FunctionKey& entry : FUNCTION_KEYS)
        if (keyScan(key) == entry.scan) return &entry;
    return nullptr;
}

// A screen opened from the page may have shown the pointer again; the page waits without it.
void keepPointerHidden() {
    if (console().mouse().pointerVisible()) hidePointer();
}

}  // namespace

void helpScreen() {
    hidePointer();
    {
        Popup page(WindowRect{0, 0, 24, 79}, settings.normalColour);
        drawPage();
        // The button that opened the page may still be down, and it must not count as the click
        // that closes it.
        waitMouseRelease();
        for (;;) {
            keepPointerHidden();
            const FunctionKey* key = functionKeyOf(waitKeyOrClick());
            if (!key) break;
            if (key->action) key->action();
            if (key->after == AfterKey::pageCloses) break;
        }
        waitMouseRelease();
    }
    // Must follow the end of the popup: F2 may have changed the margins, while the screen given
    // back still shows the old figures.
    drawMargins();
    pointerToCursorRow();
}

}  // namespace kd
