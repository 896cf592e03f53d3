// The one-line editor used by every dialog that asks for a name, a path or a number, and
// the decimal number parser that reads its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keyboard.h"

namespace kd {

constexpr uint8_t LINE_CANCELLED = 255;

// A line in the buffered-input layout of the operating system: byte 0 the capacity,
// byte 1 the count (255 after a cancelled entry), then the text, a carriage return and a
// NUL. The bytes belong to the caller (the settings record holds one); size is how many
// the buffer has in all, so the editor never writes past it.
struct LineBuffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;

    uint8_t capacity() const { return bytes[0]; }
    uint8_t count() const { return bytes[1]; }
    uint8_t* text() const { return bytes + 2; }
    // The text before the carriage return (empty after a cancelled entry).
    std::string textString() const;
};

// Storage for a line of up to capacity characters.
template <size_t CAPACITY>
struct LineStorage {
    static_assert(CAPACITY <= 254, "the count byte holds at most 254 characters");
    uint8_t bytes[CAPACITY + 4] = {static_cast<uint8_t>(CAPACITY)};
    LineBuffer buffer() { return {bytes, sizeof bytes}; }
};

struct EditResult {
    bool cancelled = false;
    uint8_t count = 0;     // characters entered; LINE_CANCELLED when cancelled
    size_t lastIndex = 0;  // index in the text of its last character (0 when empty)
};

// Reads a line at the current row, column and cellAddress in the current attribute,
// appending at the end only. Enter finishes, Esc or the right mouse button cancels,
// Backspace and Left remove the last character. firstKey, when not 0, is taken as the
// first keystroke. Up, when a recall text is given, makes the entry that text (as far as
// the capacity goes). The caller clears the field and shows the cursor.
EditResult editLine(LineBuffer line, KeyCode firstKey = 0, std::string_view recall = {});

// The value of an entry of at most five digits, 0-65535. Any other entry (a cancelled one,
// an empty one, a sign, a letter, a value past 65535) sounds the error beep and gives
// nothing.
std::optional<uint16_t> parseNumber(const LineBuffer& line);

}  // namespace kd
