// What the screen tests share: a fresh headless console with the settings and the screen
// subsystem at their start-up values, input queued for the code under test (taken as it
// polls and waits, on the test's own thread), and the screen read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/headless/headless_console.h"
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"
#include "support/screen_dump.h"

namespace kd::test {

enum class Mouse { absent, present };

inline HeadlessConsole& freshScreen(DisplayType type = DisplayType::colour, Mouse mouse = Mouse::absent) {
    auto backend = std::make_unique<HeadlessConsole>(
        type, mouse == Mouse::present ? MouseHardware::present : MouseHardware::absent);
    HeadlessConsole& headless = *backend;
    installConsole(std::move(backend));
    resetProgramState();
    detectVideo();
    if (mouse == Mouse::present) {
        resetMouse();
        setPointerShape();
        showPointer();
    }
    return headless;
}

inline HeadlessConsole& headless() { return static_cast<HeadlessConsole&>(console()); }

inline void queueKeys(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys) headless().queueKey(key);
}

inline void queueText(const std::string& typed) {
    for (unsigned char ch : typed) headless().queueKey(ch);
}

// A button down at a cell; then, at a later poll, up again at the same cell.
inline void queuePress(int row, int column, int which = MOUSE_LEFT) {
    headless().queueMouseButton(which, true, row, column);
}

inline void queueRelease(int row, int column, int which = MOUSE_LEFT) {
    headless().queueMouseButton(which, false, row, column);
}

inline void queueClick(int row, int column, int which = MOUSE_LEFT) {
    queuePress(row, column, which);
    queueRelease(row, column, which);
}

// Whether the code under test took all the input queued for it.
inline bool inputAllTaken() {
    if (console().keyWaiting()) return false;
    try {
        console().idle(-1);
    } catch (const HeadlessInputExhausted&) {
        return true;
    }
    return false;
}

inline std::string rowText(int row, int column = 0, int count = SCREEN_COLUMNS) {
    return cellText(console(), row, column, count);
}

inline uint8_t attrAt(int row, int column) { return console().cellAttr(row, column); }

inline std::string screenDump() { return screenDump(console()); }

// Writes a recognisable pattern over the whole screen: every cell a different character
// and attribute, so that any change shows.
inline void fillPattern() {
    uint8_t* v = console().video();
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
        v[i * 2] = uint8_t('A' + i % 26);
        v[i * 2 + 1] = uint8_t(i % 251 + 1);
    }
}

inline std::vector<uint8_t> videoCopy() {
    return std::vector<uint8_t>(console().video(), console().video() + VIDEO_BYTES);
}

}  // namespace kd::test
