// What the set-up screens' tests share: one screen run on its own against the headless
// console, over a known background (the browser's status line and a row of text), with
// the number of times it has returned counted, and helpers for the slots of printerCodes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "browser/browser_screen.h"
#include "core/settings.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"
#include "support/session.h"

namespace kd::test {

// The text the background shows on row 1, from column 0.
inline const char* const BACKGROUND_TEXT = "under the screen";

inline int& screenReturns() {
    static int count = 0;
    return count;
}

// Starts a screen the way the browser starts it: the cursor hidden, the pointer in the main
// box and shown.
inline int runScreenProgram(const std::function<void()>& screen) {
    hideCursor();
    resetMouse();
    setPointerShape();
    mainPointerBox();
    screenState().attribute = settings.normalColour;
    drawTextAt(1, 0, BACKGROUND_TEXT);
    drawStatusLine();
    moveTo(5, 1);
    placeCursor();
    for (;;) {
        screen();
        ++screenReturns();
        readKey();  // waits here, so the screen restored under it can be read
    }
}

class SetupScreen : public ::testing::Test {
protected:
    void SetUp() override { screenReturns() = 0; }
    void TearDown() override { session_.reset(); }

    // Starts the screen; before sets up the program state it needs (run after the reset).
    Session& open(std::function<void()> screen, const std::function<void()>& before = {},
                  MouseHardware mouse = MouseHardware::present) {
        session_.reset();  // one program at a time: the console is program-wide
        SessionOptions options = programOptions();
        options.program = [screen] { return runScreenProgram(screen); };
        options.mouse = mouse;
        session_ = std::make_unique<Session>(std::move(options));
        if (before) before();
        session_->start();
        return *session_;
    }

    std::unique_ptr<Session> session_;
};

// A slot's bytes as a list.
inline std::vector<int> slotBytes(PrinterCodeSlot slot) {
    const PrinterCode& code = settings.printerCode(slot);
    return std::vector<int>(code.bytes, code.bytes + PRINTER_CODE_BYTES);
}

// Fills a slot with codes then 255, the rest of its bytes with fill.
inline void setSlot(PrinterCodeSlot slot, const std::vector<int>& codes, uint8_t fill = 0xEE) {
    PrinterCode& code = settings.printerCode(slot);
    for (int i = 0; i < PRINTER_CODE_BYTES; ++i) code.bytes[i] = fill;
    for (size_t i = 0; i < codes.size(); ++i) code.bytes[i] = static_cast<uint8_t>(codes[i]);
    code.bytes[codes.size()] = PRINTER_CODE_END;
}

}  // namespace kd::test
