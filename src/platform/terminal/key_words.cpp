#include "platform/terminal/key_words.h"

#include <array>
#include <cstddef>

namespace kd {
namespace {

// The scan code of the key that types each printable ASCII character (0x20-0x7E).
constexpr std::array<uint8_t, 95> PRINTABLE_SCAN = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

constexpr uint16_t word(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

struct SpecialWords {
    uint16_t plain, shift, ctrl, alt;
};

// One row a special key, in the order of SpecialKey.
constexpr std::array<SpecialWords, 27> SPECIAL_WORDS = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},  // up
    {0x5000, 0x5000, 0x9100, 0xA000},  // down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // left
    {0x4700, 0x4700, 0x7700, 0x9700},  // home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // end
    {0x4900, 0x4900, 0x8400, 0x9900},  // page up
    {0x5100, 0x5100, 0x7600, 0xA100},  // page down
    {0x5200, 0x5200, 0x9200, 0xA200},  // insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // delete
    {0x4C00, 0x4C00, 0x8F00, 0x0000},  // keypad centre
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // escape
}};

}  // namespace

uint16_t specialKeyWord(SpecialKey key, unsigned modifiers) {
    const SpecialWords& words = SPECIAL_WORDS[static_cast<std::size_t>(key)];
    if (modifiers & MOD_ALT) return words.alt;
    if (modifiers & MOD_CTRL) return words.ctrl;
    if (modifiers & MOD_SHIFT) return words.shift;
    return words.plain;
}

uint16_t asciiKeyWord(uint8_t byte) {
    switch (byte) {
        case 0x00: return 0x0300;  // Ctrl-2 (Ctrl-@)
        case 0x08:
        case 0x7F: return specialKeyWord(SpecialKey::backspace, MOD_NONE);
        case 0x09: return specialKeyWord(SpecialKey::tab, MOD_NONE);
        case 0x0A: return specialKeyWord(SpecialKey::enter, MOD_CTRL);
        case 0x0D: return specialKeyWord(SpecialKey::enter, MOD_NONE);
        case 0x1B: return specialKeyWord(SpecialKey::escape, MOD_NONE);
        case 0x1C: return word(0x2B, 0x1C);  // Ctrl-backslash
        case 0x1D: return word(0x1B, 0x1D);  // Ctrl-]
        case 0x1E: return word(0x07, 0x1E);  // Ctrl-6 (Ctrl-^)
        case 0x1F: return word(0x0C, 0x1F);  // Ctrl-minus (Ctrl-_)
        default: break;
    }
    // Ctrl-A to Ctrl-Z: the letter's scan code with the control byte.
    if (byte >= 0x01 && byte <= 0x1A) return word(PRINTABLE_SCAN['a' - 0x20 + byte - 1], byte);
    if (byte >= 0x20 && byte < 0x7F) return word(PRINTABLE_SCAN[byte - 0x20], byte);
    return 0;
}

uint16_t altKeyWord(uint8_t byte) {
    if (byte >= 0x01 && byte <= 0x1A) {
        switch (byte) {
            case 0x08: return specialKeyWord(SpecialKey::backspace, MOD_ALT);
            case 0x09: return specialKeyWord(SpecialKey::tab, MOD_ALT);
            case 0x0A:
            case 0x0D: return specialKeyWord(SpecialKey::enter, MOD_ALT);
            default: return word(PRINTABLE_SCAN['a' - 0x20 + byte - 1], 0);  // Ctrl-Alt-letter as Alt
        }
    }
    if (byte == 0x1B) return specialKeyWord(SpecialKey::escape, MOD_ALT);
    if (byte == 0x7F) return specialKeyWord(SpecialKey::backspace, MOD_ALT);
    if (byte < 0x20 || byte > 0x7E) return 0;
    // Alt takes the key, not the character: a shifted symbol gives its key's Alt word.
    const uint8_t scan = PRINTABLE_SCAN[byte - 0x20];
    if (scan == 0x39) return word(scan, ' ');  // the BIOS keeps the blank with Alt
    if (scan >= 0x02 && scan <= 0x0D) return word(static_cast<uint8_t>(scan + 0x76), 0);  // 1-9, 0, -, =
    return word(scan, 0);
}

uint16_t keypadUnderNumLock(uint16_t word, bool numLock) {
    const uint8_t scan = static_cast<uint8_t>(word >> 8);
    const uint8_t character = static_cast<uint8_t>(word & 0xFF);
    const bool keypadScan = scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E;
    const bool digitOrPoint = (character >= '0' && character <= '9') || character == '.';
    if (!keypadScan || !digitOrPoint || numLock) return word;
    return static_cast<uint16_t>(scan << 8);
}

}  // namespace kd
