/*
 * Takes typed lines from the line editor and single answers from a shared wait in which key 0
 * means a click. Clicks are followed through to their release before a wait ends or resumes.
 */
#include "browser/prompts.h"

#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {

std::optional<std::string> readLineAt(int row, int column, uint8_t capacity) {
    LineStorage<65> storage;
    storage.bytes[0] = capacity;
    moveTo(row, column);
    placeCursor();
    showCursor();
    const EditResult result = editLine(storage.buffer());
    hideCursor();
    if (result.cancelled) return std::nullopt;
    return storage.buffer().textString();
}

uint8_t waitForAnswer(std::string_view answers) {
    for (;;) {
        const KeyCode key = waitKeyOrClick();
        if (key == 0) {
            // The button is noted before the wait for its release, after which the state may no
            // longer show it.
            const bool right = mouseState().rightDown;
            waitMouseRelease();
            if (right && answers.find(CHAR_ESC) != std::string_view::npos) return CHAR_ESC;
            continue;
        }
        const uint8_t answer = toUpper(keyChar(key));
        if (answer != 0 && answers.find(static_cast<char>(answer)) != std::string_view::npos) return answer;
    }
}

void waitForKeyOrClick() {
    if (waitKeyOrClick() == 0) waitMouseRelease();
}

}  // namespace kd
