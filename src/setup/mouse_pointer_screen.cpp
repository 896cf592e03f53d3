/*
 * Sets the character and attribute of the mouse pointer by clicks on two tables, one of all 256
 * codes and one of all 256 attributes. Each pass of the loop in mousePointerScreen applies the
 * current look, shows it in the sample cell and waits for a click, which clickAt turns into a
 * changed setting or a request to leave. The pointer's place is kept on entry and put back after
 * the window has closed.
 */
#include "setup/mouse_pointer_screen.h"

#include "core/settings.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"
#include "setup/colour_screen.h"

namespace kd {
namespace {

constexpr int TABLE_TOP = 8;
constexpr int TABLE_BOTTOM = 23;
constexpr int TABLE_LAST_COLUMN = 30;
constexpr int CODES_PER_ROW = 16;
constexpr int EXIT_ROW = 2;
constexpr int EXIT_FIRST_COLUMN = 50;
constexpr int EXIT_LAST_COLUMN = 53;
constexpr int SAMPLE_ROW = 6;
constexpr int SAMPLE_COLUMN = 20;

// The texts from row 2, column 2 (0xBA is ║, 0x19 is ↓).
constexpr const char* TEXTS[] = {
    "Set mouse pointer.  Right button exits.        \xBA"
    "EXIT",
    "Click on Attribute at right >>>",
    "or on character desired below \x19",
    "",
    "MOUSE POINTER >",
};

// All 256 codes, 16 a row, every other column.
void drawCharacterTable() {
    // Written cell by cell because drawText would act on codes 0x00, 0x01 and 0x0D instead of
    // showing them. Code 65 lands on row 12, column 2, and code 255 on row 23, column 30.
    for (int code = 0; code < 256; ++code)
        writeCharAt(TABLE_TOP + code / CODES_PER_ROW, 2 * (code % CODES_PER_ROW), settings.normalColour,
                    static_cast<uint8_t>(code));
}

void drawScreen() {
    drawAttributePalette();
    drawCharacterTable();
    screenState().attribute = settings.normalColour;
    drawFrameAround({5, 19, 7, 21}, settings.normalColour);
    drawFrameAround({1, 49, 3, 54}, settings.normalColour);
    int row = 2;
    // The first text puts EXIT on columns 50-53, the cells clickAt tests.
    for (const char* text : TEXTS) drawTextAt(row++, 2, text);
}

enum class Click { leave, taken };

// A left click by the pointer's cell: EXIT leaves, the tables set the pointer's look.
Click clickAt(CellPosition cell) {
    if (cell.row == EXIT_ROW && cell.column >= EXIT_FIRST_COLUMN && cell.column <= EXIT_LAST_COLUMN)
        return Click::leave;
    // Reverses the layout of drawCharacterTable: row 12, column 2 gives 4 * 16 + 1 = 65.
    if (cell.row >= TABLE_TOP && cell.row <= TABLE_BOTTOM && cell.column <= TABLE_LAST_COLUMN) {
        // The cell between two codes is a blank.
        settings.mousePointerChar =
            cell.column % 2 == 0
                ? static_cast<uint8_t>((cell.row - TABLE_TOP) * CODES_PER_ROW + cell.column / 2)
                : ' ';
    } else if (inPalette(cell.row, cell.column)) {
        settings.mousePointerAttr = paletteAttribute(cell.row, cell.column);
    }
    // A click outside both tables also ends here, with the settings unchanged.
    return Click::taken;
}

}  // namespace

void mousePointerScreen() {
    readMouse();
    const int pointerX = mouseState().pointerX;
    const int pointerY = mouseState().pointerY;
    {
        Popup popup({0, 0, 24, 79}, settings.normalColour, PopupFrame::none);
        drawScreen();
        setPointerBox(0, 79, 0, 24);
        cellToPointer(12, 40);
        movePointer();
        for (;;) {
            // Set again on each pass so that a look just picked shows at once.
            setPointerShape();
            writeCharAt(SAMPLE_ROW, SAMPLE_COLUMN, settings.mousePointerAttr, settings.mousePointerChar);
            // Without this wait a button still held from the last click could count as a new one.
            waitMouseRelease();
            showPointer();
            KeyCode key = waitKeyOrClick();
            while (key != 0 && keyChar(key) != CHAR_ESC) key = waitKeyOrClick();
            // The loop above passes over other keys, so a key that is not 0 is Esc; 0 means a
            // click.
            if (key != 0) break;
            // waitKeyOrClick has read the buttons and the pointer's place.
            if (mouseState().rightDown || clickAt(pointerCell()) == Click::leave) break;
        }
    }
    mouseState().pointerX = pointerX;
    mouseState().pointerY = pointerY;
    movePointer();
    waitMouseRelease();
}

}  // namespace kd
