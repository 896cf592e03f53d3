#include "setup/box_chars_editor.h"

#include "core/settings.h"
#include "screen/line_editor.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr int CHAR_COLUMN = 30;
constexpr int SHOWN_ROW = 13;
constexpr int ENTRY_ROW = 15;
// Each slot as the editor shows it: ┌┐└┘┼│─├┤┬┴, the twelfth by its text.
constexpr const char SLOT_GLYPHS[] = "\xDA\xBF\xC0\xD9\xC5\xB3\xC4\xC3\xB4\xC2\xC1";
constexpr int OTHER_SLOT = USER_BOX_CHARS - 1;

// One slot's entry at row 15, column 30, over its current character; false when the user
// stopped.
bool askSlot(int slot) {
    char& current = settings.userBoxChars[slot];
    moveTo(ENTRY_ROW, CHAR_COLUMN);
    putCell(static_cast<uint8_t>(current));
    // The entry types over the character just shown.
    moveTo(ENTRY_ROW, CHAR_COLUMN);
    placeCursor();
    LineStorage<1> storage;
    const LineBuffer line = storage.buffer();
    const EditResult result = editLine(line);
    if (result.cancelled) return false;
    if (result.count > 0) current = static_cast<char>(line.text()[0]);
    return true;
}

}  // namespace

// The window gives the hidden cursor back as it closes.
void editUserBoxChars() {
    Popup popup({12, 5, 17, 50}, settings.normalColour);
    drawTextAt(SHOWN_ROW, 7, "Change IBM Character");
    drawTextAt(ENTRY_ROW, 7, "                 to:");
    showCursor();
    for (int slot = 0; slot < OTHER_SLOT; ++slot) {
        moveTo(SHOWN_ROW, CHAR_COLUMN);
        putCell(static_cast<uint8_t>(SLOT_GLYPHS[slot]));
        if (!askSlot(slot)) return;
    }
    drawTextAt(SHOWN_ROW, CHAR_COLUMN, "Other characters");
    drawTextAt(SHOWN_ROW + 1, CHAR_COLUMN, "       above 127");
    askSlot(OTHER_SLOT);
}

}  // namespace kd
