/*
 * Edits the screen colours by pairing a kind, chosen by its letter, with an attribute picked from
 * a 16 by 16 grid of stars. The loop in colourScreen draws the picker, waits for a key, then moves
 * the picker, switches the kind or stores the attribute under the picker. The kind being edited is
 * shared through setupState, and the colours are read from and written to settings directly. A
 * move repaints the star it leaves and the picker's marks; a new kind or colour redraws the whole
 * screen.
 */
#include "setup/colour_screen.h"

#include <array>

#include "core/settings.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"
#include "setup/setup_input.h"
#include "setup/setup_state.h"

namespace kd {
namespace {

constexpr uint8_t STAR = '*';
constexpr uint8_t PICKER = 0x08;       // ◘
constexpr uint8_t DOWN_ARROW = 0x1F;   // ▼
constexpr uint8_t RIGHT_ARROW = 0x10;  // ►
constexpr int LABELS_TOP = 18;

// Ties a kind to its key and its settings field. The key is a capital because typed letters are
// raised before the lookup, and the labels are padded to eight characters so that each covers the
// one before it.
struct KindEntry {
    ColourKind kind;
    uint8_t key;
    const char* label;
    uint8_t Settings::*field;
};

constexpr std::array<KindEntry, 5> KINDS = {{
    {ColourKind::normal, 'N', "NORMAL  ", &Settings::normalColour},
    {ColourKind::highlight, 'H', "HIGHLITE", &Settings::highlightColour},
    {ColourKind::mark, 'M', "MARK    ", &Settings::markColour},
    {ColourKind::today, 'T', "TODAY   ", &Settings::todayColour},
    {ColourKind::cursor, 'C', "CURSOR  ", &Settings::cursorColour},
}};

// The instructions from row 1, column 1, with the kind keys highlighted.
constexpr const char* INSTRUCTIONS[] = {
    "Pick one of these to change colors",
    " \x1F              \x1F          \x1F       \x1F        \x1F",
    "",
    "[\x01N]ormal text  [\x01H]ilight  [\x01M]ark  [\x01T]oday  [\x01"
    "C]ursor",
    "",
    "Here is what your text will look like.",
    "in          text.",
    "",
    "Cursor to the desired color attribute --->",
    "then press [Enter].     [Esc] to leave.",
};

// Indexes by the enum's value, so KINDS must stay in the order of ColourKind's values.
const KindEntry& entryOf(ColourKind kind) { return KINDS[static_cast<int>(kind)]; }
// Returns the settings field itself, so assigning to the result changes the colour at once.
uint8_t& colourOf(const KindEntry& entry) { return settings.*entry.field; }

struct Picker {
    int row = PALETTE_TOP;
    int column = PALETTE_LEFT;
};

// Clears the screen in normalColour and draws the palette and the instructions in the
// colour being edited.
void drawColourScreen() {
    const KindEntry& entry = entryOf(setupState().colourKind);
    // normalColour is read afresh on each redraw, so a newly picked normal colour fills the screen
    // straight away.
    clearArea(0, 0, 24, 79, settings.normalColour);
    drawAttributePalette();
    // The palette leaves the attribute at its last star's, 255, so it has to be set again before
    // the text.
    screenState().attribute = colourOf(entry);
    int row = 1;
    for (const char* line : INSTRUCTIONS) drawTextAt(row++, 1, line);
    // The label fills the gap in "in          text." on row 7, columns 4-11, so it must follow the
    // instructions, whose spaces would blank it.
    drawTextAt(7, 4, entry.label);
    drawTextAt(2, 50, entry.label);
}

// Shows the picker over its cell, with its marks, the colour under it and the five labels.
void drawPicker(const Picker& picker, const Picker& former) {
    const uint8_t under = paletteAttribute(picker.row, picker.column);
    // Both old arrows go before the new ones are drawn; after a sideways move the row arrow is
    // erased and put back in the same cell.
    writeCharAt(0, former.column, settings.normalColour, ' ');
    writeCharAt(former.row, PALETTE_LEFT - 1, settings.normalColour, ' ');
    writeCharAt(picker.row, picker.column, under, PICKER);
    writeAt(1, 50, under, " Color: ");
    for (size_t i = 0; i < KINDS.size(); ++i)
        writeAt(LABELS_TOP + static_cast<int>(i), PALETTE_LEFT, colourOf(KINDS[i]), KINDS[i].label);
    writeCharAt(0, picker.column, settings.normalColour, DOWN_ARROW);
    writeCharAt(picker.row, PALETTE_LEFT - 1, settings.normalColour, RIGHT_ARROW);
    moveTo(picker.row, picker.column);
    placeCursor();
}

// Moves the picker one cell by an arrow key, never past the palette's edges.
void movePicker(Picker& picker, uint8_t scan) {
    Picker next = picker;
    if (scan == SCAN_UP) --next.row;
    if (scan == SCAN_DOWN) ++next.row;
    if (scan == SCAN_LEFT) --next.column;
    if (scan == SCAN_RIGHT) ++next.column;
    // A step off the edge is dropped whole: up from row 1 gives row 0, and the picker stays.
    if (!inPalette(next.row, next.column)) return;
    // drawPicker paints only the new cell, so the star has to be put back here.
    writeCharAt(picker.row, picker.column, paletteAttribute(picker.row, picker.column), STAR);
    picker = next;
}

const KindEntry* kindOfKey(uint8_t key) {
    for (const KindEntry& entry : KINDS)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace

void drawAttributePalette() {
    for (int row = PALETTE_TOP; row < PALETTE_TOP + PALETTE_SIZE; ++row)
        for (int column = PALETTE_LEFT; column < PALETTE_LEFT + PALETTE_SIZE; ++column)
            writeCharAt(row, column, paletteAttribute(row, column), STAR);
}

// The text cursor shows on the picker; the window hides it again as it closes.
void colourScreen() {
    waitMouseRelease();
    hidePointer();
    {
        Popup popup({0, 0, 24, 79}, settings.normalColour, PopupFrame::none);
        showCursor();
        Picker picker, former;
        drawColourScreen();
        for (;;) {
            drawPicker(picker, former);
            // Kept before the key is handled, so the next drawPicker knows where the arrows stand.
            former = picker;
            const KeyCode key = waitKeyOrRightButton();
            if (key == 0 || keyChar(key) == CHAR_ESC) break;
            if (isExtendedKey(key)) {
                movePicker(picker, keyScan(key));
                continue;
            }
            const uint8_t letter = toUpper(keyChar(key));
            if (const KindEntry* entry = kindOfKey(letter)) {
                setupState().colourKind = entry->kind;
            } else if (letter == CHAR_ENTER) {
                // The colour is stored at once; leaving with Esc does not take it back.
                colourOf(entryOf(setupState().colourKind)) = paletteAttribute(picker.row, picker.column);
            } else {
                continue;
            }
            drawColourScreen();
        }
    }
    showPointer();
    waitMouseRelease();
}

}  // namespace kd
