#include "setup/printer_codes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/beep.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"
#include "setup/setup_input.h"

namespace kd {
namespace {

constexpr uint8_t LEADER_BULLET = 0xF9;  // ∙
constexpr uint8_t LEADER_DOT = 0xFA;     // ·
constexpr int LINE_WIDTH = 44;           // each slot's line, "SET AS:" included
constexpr const char* SET_AS = " SET AS:";
constexpr int TEXT_COLUMN = 3;
constexpr int FIRST_SLOT_ROW = 10;
constexpr int LIST_COLUMN = 49;
constexpr int LIST_LAST_COLUMN = 78;
constexpr int LIST_END_COLUMN = 77;  // a code would start here or beyond: not shown
constexpr int CODE_WIDTH = 4;
constexpr int MAX_SHOWN_CODES = 10;
constexpr uint8_t LARGEST_CODE = 255;
constexpr int LABEL_WIDTH = 28;

struct EditorSlot {
    uint8_t key;
    PrinterCodeSlot slot;
    const char* line;   // the editor's line, before its leader
    uint8_t leader;     // the glyph its leader is drawn with
    const char* label;  // the entry window's label
    int windowTop;
};

// The slots in the editor's order, one a row from row 10; spareCode has no line.
constexpr std::array<EditorSlot, 7> SLOTS = {{
    {'I', PrinterCodeSlot::initCode, "Initialize code  ", LEADER_BULLET, "Initializing code:", 11},
    {'F', PrinterCodeSlot::formFeedCode, "FormFeed  ( usually 12) ", LEADER_DOT, "FormFeed   (12):", 12},
    {'S', PrinterCodeSlot::specialCode, "Special  ( User's choice ) ", LEADER_BULLET, "Special", 13},
    {'P', PrinterCodeSlot::picaCode, "Pica (normal) ", LEADER_DOT, "Pica (normal)", 14},
    {'C', PrinterCodeSlot::compressCode, "Compress mode ", LEADER_BULLET, "Compress mode", 15},
    {'N', PrinterCodeSlot::nlqCode, "Nlq (near letter quality) ", LEADER_DOT, "NLQ", 16},
    {'E', PrinterCodeSlot::endCode, "End code ", LEADER_BULLET, "End (send at end of print)", 17},
}};

// A slot's line with its first letter highlighted and its leader out to "SET AS:".
std::string slotLine(const EditorSlot& entry) {
    std::string line = "\x01";
    line += entry.line;
    const size_t leader = LINE_WIDTH - (line.size() - 1) - std::string(SET_AS).size();
    line.append(leader, static_cast<char>(entry.leader));
    return line + SET_AS;
}

// Writes a slot's codes from the current cell, three characters and a blank each, up to
// the 255 or limit codes.
void writeCodes(const PrinterCode& code, int limit) {
    for (int i = 0; i < limit && code.bytes[i] != PRINTER_CODE_END; ++i) {
        writeNumber3(code.bytes[i]);
        putCell(' ');
        screenState().column += 1;
    }
}

// The current codes of every slot, from column 49 of its row.
void drawCodeList() {
    for (size_t i = 0; i < SLOTS.size(); ++i) {
        const int row = FIRST_SLOT_ROW + static_cast<int>(i);
        clearArea(row, LIST_COLUMN, row, LIST_LAST_COLUMN, settings.normalColour);
        screenState().attribute = settings.normalColour;
        moveTo(row, LIST_COLUMN);
        const int fits = (LIST_END_COLUMN - LIST_COLUMN + CODE_WIDTH - 1) / CODE_WIDTH;
        writeCodes(settings.printerCode(SLOTS[i].slot), std::min(MAX_SHOWN_CODES, fits));
    }
}

std::string paddedLabel(const char* label) {
    std::string padded = label;
    padded.resize(LABEL_WIDTH, ' ');
    return padded;
}

enum class CodeEntry { code, blank, cancelled };

// Reads one code into value at row, column 5. An entry that is no number or is above 255
// beeps and counts as blank.
CodeEntry readCode(int row, uint8_t& value) {
    clearArea(row, 5, row, 14, settings.highlightColour);
    screenState().attribute = settings.highlightColour;
    moveTo(row, 5);
    placeCursor();
    showCursor();
    LineStorage<3> storage;
    const LineBuffer line = storage.buffer();
    const EditResult result = editLine(line);
    hideCursor();
    if (result.cancelled) return CodeEntry::cancelled;
    if (result.count == 0) return CodeEntry::blank;
    const std::optional<uint16_t> number = parseNumber(line);
    if (!number) return CodeEntry::blank;
    if (*number > LARGEST_CODE) {
        beep(BEEP_ERROR);
        return CodeEntry::blank;
    }
    value = static_cast<uint8_t>(*number);
    return CodeEntry::code;
}

}  // namespace

void editCodeSlot(PrinterCodeSlot slot, const char* label, int top) {
    PrinterCode& code = settings.printerCode(slot);
    const PrinterCode before = code;
    Popup popup({static_cast<uint8_t>(top), 3, static_cast<uint8_t>(top + 6), 69}, settings.highlightColour);
    moveTo(top + 1, 5);
    writeCodes(code, MAX_SHOWN_CODES);
    drawTextAt(top + 5, 5, "[Enter] on blank string when done.");
    drawTextAt(top + 6, 5, "Enter 255 as 1st code to Deselect code to prn");
    drawTextAt(top + 2, 5, ("Enter code #       in decimal for:  " + paddedLabel(label)).c_str());
    // Codes are stored as they are typed; Esc puts the slot back as it was, so that no
    // list mixes new codes with old ones.
    int store = 0;
    for (int n = 1;; ++n) {
        char number[12];
        std::snprintf(number, sizeof number, "%2d", n);
        drawTextAt(top + 2, 17, number);
        if (n > MAX_CODES_PER_SLOT) break;
        uint8_t value = 0;
        const CodeEntry entry = readCode(top + 3, value);
        if (entry == CodeEntry::cancelled) {
            code = before;
            return;
        }
        if (entry == CodeEntry::blank) {
            if (n == 1) return;
            break;
        }
        code.bytes[store++] = value;
        moveTo(top + 4, 5 + 5 * (n - 1));
        writeNumber3(value);
    }
    code.bytes[store] = PRINTER_CODE_END;
}

void editPrinterCodes() {
    Popup popup({6, 0, 19, 79}, settings.normalColour, settings.markColour);
    drawTextAt(8, TEXT_COLUMN, "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST");
    for (size_t i = 0; i < SLOTS.size(); ++i)
        drawTextAt(FIRST_SLOT_ROW + static_cast<int>(i), TEXT_COLUMN, slotLine(SLOTS[i]).c_str());
    drawCodeList();
    for (;;) {
        const KeyCode key = waitKeyOrRightButton();
        if (key == 0 || keyChar(key) == CHAR_ESC) return;
        const uint8_t letter = toUpper(keyChar(key));
        for (const EditorSlot& entry : SLOTS) {
            if (entry.key != letter) continue;
            editCodeSlot(entry.slot, entry.label, entry.windowTop);
            drawCodeList();
        }
    }
}

}  // namespace kd
