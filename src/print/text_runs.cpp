/*
 * Finds where plain text stops and where a line may break by testing eight bytes at once inside a
 * 64-bit word, leaving the odd bytes to the KINDS table.
 */
#include "print/text_runs.h"

#include <cstring>

namespace kd {
namespace {

constexpr uint64_t ONES = 0x0101010101010101ull;
constexpr uint64_t LOWS = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t HIGHS = 0x8080808080808080ull;

// The high bit of every byte of word that equals value.
constexpr uint64_t bytesEqual(uint64_t word, uint8_t value) {
    const uint64_t x = word ^ (ONES * value);
    // An equal byte is 0 in x. Adding 7F sets the high bit of every other low part, and no sum
    // passes FE, so nothing carries into the next byte.
    return ~(((x & LOWS) + LOWS) | x | LOWS);
}
// The high bit of every byte of word that is at least value (1 to 128).
constexpr uint64_t bytesAtLeast(uint64_t word, uint8_t value) {
    // For value 32 each byte gains 96: 31 becomes 127, while 32 becomes 128 and sets its high bit.
    return (((word & LOWS) + ONES * (128 - value)) | word) & HIGHS;
}

}  // namespace

size_t copyPlainRun(const uint8_t* p, size_t count, uint8_t* out) {
    size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        uint64_t word;
        std::memcpy(&word, p + n, 8);
        std::memcpy(out + n, &word, 8);
        const uint64_t stops = (~bytesAtLeast(word, BLANK) & HIGHS) | bytesEqual(word, DROPPED);
        // The lowest bit set belongs to the earliest byte: a stop in byte 3 sets bit 31, and 31 /
        // 8 is 3.
        if (stops) return n + size_t(__builtin_ctzll(stops) / 8);
    }
    for (; n < count && KINDS[p[n]] != KIND_OTHER; ++n) out[n] = p[n];
    return n;
}

ptrdiff_t lastBreakByte(const uint8_t* run, size_t count) {
    size_t end = count;
    for (; end >= 8; end -= 8) {
        uint64_t word;
        std::memcpy(&word, run + end - 8, 8);
        // Comma, hyphen and full stop are 44 to 46, so one range ending below '/' finds all three.
        const uint64_t breaks = bytesEqual(word, BLANK) | bytesEqual(word, '_') |
                                (bytesAtLeast(word, ',') & ~bytesAtLeast(word, '/')) | bytesAtLeast(word, 123);
        if (breaks) return ptrdiff_t(end - 8) + (63 - __builtin_clzll(breaks)) / 8;
    }
    while (end-- > 0)
        if (KINDS[run[end]] != KIND_TEXT) return ptrdiff_t(end);
    return -1;
}

size_t plainRunLength(const uint8_t* p, size_t count) {
    size_t n = 0;
    while (n < count && KINDS[p[n]] != KIND_OTHER) ++n;
    return n;
}

}  // namespace kd
