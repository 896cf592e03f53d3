// The keyboard: BIOS key words (character code low byte, scan code high byte) and the
// codes of the keys the program names.
#pragma once

#include <cstdint>

namespace kd {

using KeyCode = uint16_t;

constexpr uint8_t keyChar(KeyCode key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t keyScan(KeyCode key) { return static_cast<uint8_t>(key >> 8); }
// An extended key (arrows, function keys, Alt combinations) has character code 0.
constexpr bool isExtendedKey(KeyCode key) { return keyChar(key) == 0; }
constexpr KeyCode makeKey(uint8_t scan, uint8_t character) {
    return static_cast<KeyCode>(scan << 8 | character);
}

// Character codes.
constexpr uint8_t CHAR_CTRL_A = 0x01;
constexpr uint8_t CHAR_CTRL_B = 0x02;
constexpr uint8_t CHAR_CTRL_F = 0x06;
constexpr uint8_t CHAR_BACKSPACE = 0x08;
constexpr uint8_t CHAR_TAB = 0x09;
constexpr uint8_t CHAR_ENTER = 0x0D;
constexpr uint8_t CHAR_CTRL_N = 0x0E;
constexpr uint8_t CHAR_CTRL_P = 0x10;
constexpr uint8_t CHAR_CTRL_R = 0x12;
constexpr uint8_t CHAR_CTRL_S = 0x13;
constexpr uint8_t CHAR_CTRL_X = 0x18;
constexpr uint8_t CHAR_ESC = 0x1B;
constexpr uint8_t CHAR_SPACE = 0x20;

// Scan codes.
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F2 = 0x3C;
constexpr uint8_t SCAN_F4 = 0x3E;
constexpr uint8_t SCAN_F5 = 0x3F;
constexpr uint8_t SCAN_F8 = 0x42;
constexpr uint8_t SCAN_F9 = 0x43;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;
constexpr uint8_t SCAN_ALT_A = 0x1E;
constexpr uint8_t SCAN_ALT_B = 0x30;
constexpr uint8_t SCAN_ALT_C = 0x2E;
constexpr uint8_t SCAN_ALT_D = 0x20;
constexpr uint8_t SCAN_ALT_F = 0x21;
constexpr uint8_t SCAN_ALT_I = 0x17;
constexpr uint8_t SCAN_ALT_M = 0x32;
constexpr uint8_t SCAN_ALT_P = 0x19;
constexpr uint8_t SCAN_ALT_R = 0x13;
constexpr uint8_t SCAN_ALT_S = 0x1F;
constexpr uint8_t SCAN_ALT_U = 0x16;
constexpr uint8_t SCAN_ALT_V = 0x2F;

// Whole key words, for code that feeds or compares exact keys.
constexpr KeyCode KEY_ENTER = makeKey(SCAN_ENTER, CHAR_ENTER);
constexpr KeyCode KEY_ESC = makeKey(SCAN_ESC, CHAR_ESC);
constexpr KeyCode KEY_BACKSPACE = makeKey(0x0E, CHAR_BACKSPACE);
constexpr KeyCode KEY_UP = makeKey(SCAN_UP, 0);
constexpr KeyCode KEY_DOWN = makeKey(SCAN_DOWN, 0);
constexpr KeyCode KEY_LEFT = makeKey(SCAN_LEFT, 0);
constexpr KeyCode KEY_RIGHT = makeKey(SCAN_RIGHT, 0);
constexpr KeyCode KEY_F1 = makeKey(SCAN_F1, 0);

// Waits for a keystroke (idling the console meanwhile) and returns its key word.
KeyCode readKey();
// Whether a keystroke is pending; never waits and never takes it.
bool keyWaiting();
// a-z become A-Z; every other byte is returned unchanged.
constexpr uint8_t toUpper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace kd
