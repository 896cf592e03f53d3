#include "screen/line_editor.h"

#include <algorithm>

#include "core/beep.h"
#include "platform/console.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint8_t CARRIAGE_RETURN = 0x0D;
// Capacity, count, carriage return and NUL around the text.
constexpr size_t LINE_OVERHEAD = 4;
constexpr uint8_t MAX_NUMBER_DIGITS = 5;
constexpr uint32_t MAX_NUMBER = 65535;

// The characters the editor stores: printable ones, 1Ah, 1Ch-1Fh and 80h-FFh.
bool isStorable(uint8_t c) { return c >= 0x20 || c == 0x1A || (c >= 0x1C && c <= 0x1F); }

// The most characters the buffer takes: its capacity, held to the room its bytes leave for
// the text and both terminators.
size_t usableCapacity(const LineBuffer& line) {
    if (line.size < LINE_OVERHEAD) return 0;
    return std::min<size_t>(line.capacity(), line.size - LINE_OVERHEAD);
}

enum class LineEnd { entered, cancelled };

// Stores the carriage return and the NUL after the text and the count in byte 1.
EditResult finishLine(LineBuffer& line, size_t count, LineEnd end) {
    const bool cancelled = end == LineEnd::cancelled;
    line.text()[count] = CARRIAGE_RETURN;
    line.text()[count + 1] = 0;
    EditResult result;
    result.cancelled = cancelled;
    result.count = cancelled ? LINE_CANCELLED : static_cast<uint8_t>(count);
    result.lastIndex = count > 0 ? count - 1 : 0;
    line.bytes[1] = result.count;
    return result;
}

// The digits of an entry as a value; nothing when the entry is not one.
std::optional<uint16_t> digitsValue(const LineBuffer& line) {
    const uint8_t count = line.count();
    if (count > MAX_NUMBER_DIGITS) return std::nullopt;
    uint32_t value = 0;
    // At least one position is read, so an empty entry meets its carriage return and fails.
    for (size_t i = 0; i == 0 || i < count; ++i) {
        value *= 10;
        if (value > MAX_NUMBER || i + 2 >= line.size) return std::nullopt;
        const uint8_t c = line.text()[i];
        if (c < '0' || c > '9') return std::nullopt;
        value += c - '0';
        if (value > MAX_NUMBER) return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

// Takes the last character off the entry and blanks its cell, where the next one goes.
void removeLast(size_t& count) {
    --count;
    cursorBack();
    putCell(' ');
    locateCell();
}

void append(LineBuffer& line, size_t& count, uint8_t c) {
    line.text()[count++] = c;
    putCell(c);
    cursorForward();
}

}  // namespace

std::string LineBuffer::textString() const {
    if (size < 2 || count() == LINE_CANCELLED) return {};
    const size_t length = std::min<size_t>(count(), size - 2);
    return std::string(reinterpret_cast<const char*>(text()), length);
}

EditResult editLine(LineBuffer line, KeyCode firstKey, std::string_view recall) {
    if (line.size < LINE_OVERHEAD) {
        if (line.size >= 2) line.bytes[1] = LINE_CANCELLED;
        return {true, LINE_CANCELLED, 0};
    }
    const size_t capacity = usableCapacity(line);
    size_t count = 0;
    KeyCode pending = firstKey;
    forgetPresses();
    for (;;) {
        readMouseOrPresses();
        if (mouseState().mousePresent && mouseState().rightDown) {
            // Waited out, so that the screen below does not take the same press.
            waitMouseRelease();
            return finishLine(line, count, LineEnd::cancelled);
        }
        KeyCode key;
        if (pending != 0) {
            key = pending;
            pending = 0;
        } else if (!keyWaiting()) {
            console().idle(-1);
            continue;
        } else {
            key = readKey();
        }

        const uint8_t ch = keyChar(key);
        if (ch == CHAR_ENTER) return finishLine(line, count, LineEnd::entered);
        if (ch == CHAR_ESC) return finishLine(line, count, LineEnd::cancelled);
        if (ch == CHAR_BACKSPACE || key == KEY_LEFT) {
            if (count > 0) removeLast(count);
            continue;
        }
        if (key == KEY_UP && !recall.empty()) {
            while (count > 0) removeLast(count);
            for (const char c : recall.substr(0, capacity)) append(line, count, static_cast<uint8_t>(c));
            continue;
        }
        if (isExtendedKey(key) || !isStorable(ch)) continue;
        if (count < capacity) append(line, count, ch);
    }
}

std::optional<uint16_t> parseNumber(const LineBuffer& line) {
    const std::optional<uint16_t> value = digitsValue(line);
    if (!value) beep(BEEP_ERROR);
    return value;
}

}  // namespace kd
