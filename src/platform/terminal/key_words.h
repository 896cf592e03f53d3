// The PC keyboard's BIOS key words (character code low byte, scan code high byte) for the
// keys a terminal reports, US layout.
#pragma once

#include <cstdint>

namespace kd {

// Modifier bits as the xterm family reports them in CSI 1;m X (m - 1).
enum KeyModifier : unsigned {
    MOD_NONE = 0,
    MOD_SHIFT = 1,
    MOD_ALT = 2,
    MOD_CTRL = 4,
};

// The keys without a character of their own.
enum class SpecialKey {
    up,
    down,
    right,
    left,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    centre,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    tab,
    enter,
    backspace,
    escape,
};

// The key word for a special key with the given modifiers (Alt wins over Ctrl over Shift,
// as in the BIOS). 0 when the PC has no word for the combination.
uint16_t specialKeyWord(SpecialKey key, unsigned modifiers);

// The key word a typed byte below 0x80 gives: letters, digits and punctuation with their
// scan codes, control bytes as Ctrl-letters (0x08 and 0x7F are Backspace, 0x0D Enter).
uint16_t asciiKeyWord(uint8_t byte);

// The key word of Alt held with the key that types this byte (Alt-A for 'a' or 'A').
// 0 when the PC has none.
uint16_t altKeyWord(uint8_t byte);

// Bit 5 of the BIOS shift-flags word: Num Lock.
constexpr uint16_t SHIFT_FLAG_NUM_LOCK = 0x20;

// A keypad digit or point as the PC gives it: with Num Lock on the character, with it off
// the cursor key alone (character code 0). Other key words are returned unchanged.
uint16_t keypadUnderNumLock(uint16_t word, bool numLock);

}  // namespace kd
