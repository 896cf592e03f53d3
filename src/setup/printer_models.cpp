/*
 * Sets up the printer codes in settings from a built-in table of models. The menu in
 * installPrinterModel turns a key into a table entry and hands it to installModel, which copies
 * four code lists, works out the end code from the initializing code and, for the laser entry,
 * sets the page layout as well. Lists end at the byte 255 throughout, so a list's length is not
 * stored anywhere.
 */
#include "setup/printer_models.h"

#include "core/settings.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint8_t E = PRINTER_CODE_END;
// An empty list: the terminator comes first, so copying it clears a slot down to its 255.
constexpr ModelCodes NONE = {E};
constexpr uint8_t ESC = 27;
constexpr uint8_t RESET = 64;  // ESC 64 resets an ESC/P printer
// Must equal the key of the laser entry in MODELS, since installModel knows that printer by its
// key alone.
constexpr uint8_t LASER_KEY = 'J';
constexpr uint16_t LASER_PAGE_LINES = 59;

// Codes in decimal: 27 is ESC, 28 is FS. Rows 5 and 6 are the same printers' codes.
constexpr std::array<PrinterModel, PRINTER_MODEL_COUNT> MODELS = {{
    {'1', "Generic", NONE, NONE, NONE, NONE},
    {'2', "Diconix Inkjet 150", {27, 64, 27, 7, E}, {18, 27, 73, 0, E}, {27, 73, 2, E}, {27, 15, E}},
    {'3', "Epson LQ", {27, 64, 27, 116, 1, E}, {27, 18, 27, 80, E}, {27, 120, 1, E}, {27, 15, E}},
    {'4', "Epson FX", {27, 64, 27, 116, 1, E}, {18, E}, {27, 71, E}, {15, E}},
    {'5', "Epson LX-800", {27, 64, 27, 116, 1, E}, {27, 80, E}, {27, 120, 1, E}, {27, 15, E}},
    {'6',
     "Epson 4000/4500 ActionPrinter, LQ-500 to LQ-2550",
     {27, 64, 27, 116, 1, E},
     {27, 80, E},
     {27, 120, 1, E},
     {27, 15, E}},
    {'7', "IBM Graphic printer", {27, 55, E}, {18, 27, 72, E}, {27, 71, E}, {15, E}},
    {'8', "IBM ProPrinter", {27, 55, E}, {18, 27, 73, 0, E}, {27, 73, 2, E}, {15, E}},
    {'9', "Nec P2200", {28, 64, 27, 54, E}, {18, 27, 80, E}, {27, 120, 1, E}, {15, E}},
    {'A', "Nec P5XL", {28, 64, E}, {18, 27, 80, E}, {27, 120, 1, E}, {15, E}},
    {'B', "Okidata 92/93", {24, E}, {30, 27, 48, E}, {27, 49, E}, {29, E}},
    {'C', "Panasonic KX-P1091", {27, 64, 27, 55, E}, {27, 80, E}, {27, 110, E}, {27, 15, E}},
    {'D', "Panasonic KX-P1080i", {27, 109, 2, E}, {18, 27, 120, 0, E}, {27, 120, 1, E}, {27, 15, E}},
    {'E', "Panasonic KX-P1124", {27, 64, 26, 50, E}, {18, 27, 120, 0, E}, {27, 120, 1, E}, {15, E}},
    {'F', "Tandy DMP 130A, Tandy mode", NONE, {27, 19, E}, {27, 18, E}, {27, 20, E}},
    {'G', "Tandy DMP 130A, IBM mode", NONE, {27, 18, E}, {27, 73, 2, E}, {27, 15, E}},
    {'H', "Toshiba 321", NONE, {27, 93, E}, {27, 42, 50, E}, {27, 42, 48, 27, 91, E}},
    {'I', "Citizen MSP 20/40/50", {27, 64, 27, 55, E}, {27, 120, 0, 18, E}, {27, 120, 1, E}, {15, E}},
    {'J',
     "Laser",
     {27, 69, 27, 40, 49, 48, 85, E},
     {27, 40, 115, 49, 48, 72, E},
     {27, 40, 115, 51, 66, E},
     {27, 38, 107, 50, 83, E}},
}};

// The table's lines from row 2, column 2 (0xAF is »).
constexpr const char* TABLE_LINES[] = {
    "Choose number of printer to install.  [Esc] to Exit.",
    "",
    " 1. Generic \xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF Default setting",
    " 2. Diconix Inkjet 150",
    " 3. Epson LQ",
    " 4. Epson FX",
    " 5. Epson LX-800",
    " 6. Epson 4000/4500 ActionPrinter  LQ- 500,510,800,850,1000,1010,1050,1500",
    "    LQ- 2500,2550",
    " 7. IBM Graphic printer",
    " 8. IBM ProPrinter",
    " 9. Nec P2200",
    " A. Nec P5XL",
    " B. Okidata 92/93",
    " C. Panasonic KX-P1091",
    " D. Panasonic KX-P1080i",
    " E. Panasonic KX-P1124",
    " F. Tandy DMP 130A     Tandy mode",
    " G. Tandy DMP 130A     IBM mode",
    " H. Toshiba 321",
    " I. Citizen MSP 20/40/50",
    " J. Laser ",
};
// The 22 lines take rows 2 to 23 of a window that ends at row 24. They are separate from MODELS,
// so a model added there needs its own line here with the same key.
constexpr int TABLE_TOP_ROW = 2;
constexpr int TABLE_COLUMN = 2;

// Copies a list into a slot byte by byte up to and including its 255.
void copyCodes(const ModelCodes& codes, PrinterCodeSlot slot) {
    PrinterCode& code = settings.printerCode(slot);
    // For {27, 15, 255} three bytes are written, and whatever the slot held beyond them stays;
    // readers have to stop at the 255. Each list therefore needs its terminator within
    // MODEL_CODE_BYTES.
    for (int i = 0; i < MODEL_CODE_BYTES; ++i) {
        code.bytes[i] = codes[i];
        if (codes[i] == PRINTER_CODE_END) return;
    }
}

// The key must be in upper case already. Null tells the menu to go on waiting.
const PrinterModel* modelOfKey(uint8_t key) {
    for (const PrinterModel& model : MODELS)
        if (model.key == key) return &model;
    return nullptr;
}

}  // namespace

// The span points into the constant table itself, which lasts as long as the program, so callers
// may keep it.
std::span<const PrinterModel> printerModels() { return MODELS; }

void installModel(const PrinterModel& model) {
    // The initializing code has to be copied before the end code is worked out, because the test
    // below reads it back from the slot. The form-feed and special slots are left as they were.
    copyCodes(model.initCode, PrinterCodeSlot::initCode);
    copyCodes(model.picaCode, PrinterCodeSlot::picaCode);
    copyCodes(model.nlqCode, PrinterCodeSlot::nlqCode);
    copyCodes(model.compressCode, PrinterCodeSlot::compressCode);
    const uint8_t* init = settings.printerCode(PrinterCodeSlot::initCode).bytes;
    uint8_t* end = settings.printerCode(PrinterCodeSlot::endCode).bytes;
    // Epson LQ starts with 27, 64, so its end code becomes 27, 64, 255, the same reset. Nec P2200
    // starts with 28 and gets an empty end code. For an empty list the first byte is 255, so the
    // test fails before it looks at a second byte left from an earlier model. Either way the
    // former end code is replaced.
    if (init[0] == ESC && init[1] == RESET) {
        end[0] = ESC;
        end[1] = RESET;
        end[2] = PRINTER_CODE_END;
    } else {
        end[0] = PRINTER_CODE_END;
    }
    // With no lines skipped, the printed lines equal the page length, 59 each. Choosing another
    // model later does not put these three values back.
    if (model.key == LASER_KEY) {
        settings.pageLength = LASER_PAGE_LINES;
        settings.skipLines = 0;
        settings.printLines = LASER_PAGE_LINES;
    }
}

void installPrinterModel() {
    hidePointer();
    {
        // The window closes at the end of this block, before the pointer is shown again.
        Popup popup({0, 0, 24, 79}, settings.normalColour);
        int row = TABLE_TOP_ROW;
        for (const char* line : TABLE_LINES) drawTextAt(row++, TABLE_COLUMN, line);
        for (;;) {
            const KeyCode key = readKey();
            // Esc leaves before installModel is called, so the settings stay untouched.
            if (keyChar(key) == CHAR_ESC) break;
            if (const PrinterModel* model = modelOfKey(toUpper(keyChar(key)))) {
                installModel(*model);
                break;
            }
        }
    }
    showPointer();
}

}  // namespace kd
