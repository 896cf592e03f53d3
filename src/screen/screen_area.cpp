/*
 * Draws by steering the writer's shared ScreenState: clearArea and paintRun borrow the window and
 * give the whole state back on return, while writeAt and writeCharAt leave the attribute and the
 * position changed for whatever draws next.
 */
#include "screen/screen_area.h"

#include "screen/frames.h"
#include "screen/screen_writer.h"

namespace kd {

void clearArea(int top, int left, int bottom, int right, uint8_t attribute) {
    const KeptScreenState kept;
    ScreenState& state = screenState();
    state.window = WindowRect{static_cast<uint8_t>(top), static_cast<uint8_t>(left),
                              static_cast<uint8_t>(bottom), static_cast<uint8_t>(right)};
    state.attribute = attribute;
    clearWindow();
}

void writeAt(int row, int column, uint8_t attribute, std::string_view text, int lastColumn) {
    ScreenState& state = screenState();
    state.attribute = attribute;
    moveTo(row, column);
    // putCell steps only the cell address, so the state's column still holds the starting column
    // afterwards.
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= lastColumn; ++i)
        putCell(static_cast<uint8_t>(text[i]));
}

void writeCharAt(int row, int column, uint8_t attribute, uint8_t character) {
    screenState().attribute = attribute;
    moveTo(row, column);
    putCell(character);
}

void paintRun(int row, int left, int right, uint8_t attribute) {
    const KeptScreenState kept;
    ScreenState& state = screenState();
    state.window.left = static_cast<uint8_t>(left);
    // The right edge goes one past the run: columns 10-20 set 10 and 21.
    state.window.right = static_cast<uint8_t>(right + 1);
    paintBar(row, attribute);
}

}  // namespace kd
