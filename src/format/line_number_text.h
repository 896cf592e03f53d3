// The text of a printed line number, counted on from one line to the next.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/text_runs.h"

namespace kd {
// For the formatter's line passes alone, which inline all of it into their loops.
namespace {

// Five positions and a blank.
constexpr size_t LINE_NUMBER_BYTES = 6;

// A line number's text is kept as one word, its first position in the lowest byte, and
// worked on in a register: bytes stored into a word in memory would hold up its next read.
constexpr int lineNumberShift(int position) {
    return 8 * (std::endian::native == std::endian::little ? position : 7 - position);
}

constexpr uint8_t lineNumberByte(uint64_t word, int position) {
    return uint8_t(word >> lineNumberShift(position));
}

constexpr uint64_t withLineNumberByte(uint64_t word, int position, uint8_t byte) {
    const int shift = lineNumberShift(position);
    return (word & ~(uint64_t(0xFF) << shift)) | uint64_t(byte) << shift;
}

// The text of a line number: five positions, right-aligned with leading blanks, and a
// blank. A number past 99,999 shows its last five digits.
constexpr uint64_t lineNumberWord(uint32_t number) {
    uint64_t word = 0x2020202020202020;
    uint32_t value = number % 100000;
    int position = 4;
    do {
        word = withLineNumberByte(word, position--, uint8_t('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return word;
}

// The text of the number after the one word holds, counted on like an odometer; a
// number that runs past five digits starts again.
constexpr uint64_t nextLineNumberWord(uint64_t word, uint32_t number) {
    if constexpr (std::endian::native == std::endian::little) {
        // The five positions as one number, the last in its lowest byte, each digit raised
        // so that a '9' is 0xFF: adding one carries through the nines at once.
        constexpr uint64_t RAISE = 0xC6C6C6C6C6, LOW7 = 0x7F7F7F7F7F;
        const uint64_t raised = (__builtin_bswap64(word) >> 24) + RAISE;
        uint64_t next = raised + 1;
        // The bytes the carry went through are 0 and stand for '0'.
        const uint64_t zeros = ~(((next & LOW7) + LOW7) | next) & ~LOW7 & 0xFFFFFFFFFF;
        next |= (zeros >> 7) * 0xF6;
        // A carry into a blank, or out of five digits: the number has a new length.
        const int top = (63 - __builtin_clzll(next ^ raised)) >> 3;
        if (top > 4 || uint8_t(raised >> (8 * top)) == uint8_t(BLANK + 0xC6)) return lineNumberWord(number);
        return __builtin_bswap64((next - RAISE) << 24) | (word & 0xFFFFFF0000000000);
    }
    int position = 4;
    for (; position >= 0 && lineNumberByte(word, position) == '9'; --position)
        word = withLineNumberByte(word, position, '0');
    if (position < 0) return lineNumberWord(number);
    const uint8_t digit = lineNumberByte(word, position);
    return withLineNumberByte(word, position, digit == BLANK ? uint8_t('1') : uint8_t(digit + 1));
}

// A line number as it prints (lineNumberWord) at out. Lines come one after the other, so
// the text is counted on from the number before.
[[gnu::always_inline]] inline void lineNumberText(uint32_t number, uint8_t* out) {
    static uint32_t lastNumber = 0;
    static constinit uint64_t last = lineNumberWord(0);
    uint64_t word = last;
    // The last digit counts on and a '9' carries into the tens without a branch: which lines
    // carry, one in ten, is a pattern no branch can guess among a line's own. Only a carry
    // past the tens, or into the blank before them, takes the odometer's steps.
    constexpr int units = lineNumberShift(4), tens = lineNumberShift(3);
    if (number == lastNumber + 1) {
        uint64_t next = word + (uint64_t(1) << units);
        const bool carries = lineNumberByte(next, 4) == '9' + 1;
        next += uint64_t(carries) * ((uint64_t(1) << tens) - (uint64_t(10) << units));
        word =
            carries & (uint8_t(lineNumberByte(next, 3) - '0') > 9) ? nextLineNumberWord(word, number) : next;
    } else if (number != lastNumber) {
        word = lineNumberWord(number);
    }
    last = word;
    lastNumber = number;
    // The whole word, stored at once: its last two blanks stand where the line's text goes.
    std::memcpy(out, &word, sizeof word);
}

}  // namespace
}  // namespace kd
