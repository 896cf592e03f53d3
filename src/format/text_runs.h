// The bytes of text that the formatter places as they come (no control byte, no 255), the
// kinds it tells apart among them, and runs of them scanned eight bytes at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kd {

constexpr uint8_t BLANK = 32;
constexpr uint8_t DROPPED = 255;

// Text placed as it is, a blank, a byte after which a line may break (, . - _ and bytes
// of 123 or more), or a byte that needs the formatter's full steps.
enum ByteKind : uint8_t { KIND_TEXT, KIND_BLANK, KIND_BREAK_AFTER, KIND_OTHER };

constexpr std::array<uint8_t, 256> buildByteKinds() {
    std::array<uint8_t, 256> kinds{};
    for (int byte = 0; byte < 256; ++byte) {
        uint8_t kind = KIND_TEXT;
        if (byte < BLANK || byte == DROPPED)
            kind = KIND_OTHER;
        else if (byte == BLANK)
            kind = KIND_BLANK;
        else if (byte == ',' || byte == '.' || byte == '-' || byte == '_' || byte >= 123)
            kind = KIND_BREAK_AFTER;
        kinds[byte] = kind;
    }
    return kinds;
}
inline constexpr std::array<uint8_t, 256> KINDS = buildByteKinds();

namespace runs {

constexpr uint64_t ONES = 0x0101010101010101ull;
constexpr uint64_t LOWS = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t HIGHS = 0x8080808080808080ull;

// The high bit of every byte of word that equals value.
constexpr uint64_t bytesEqual(uint64_t word, uint8_t value) {
    const uint64_t x = word ^ (ONES * value);
    return ~(((x & LOWS) + LOWS) | x | LOWS);
}
// The high bit of every byte of word that is at least value (1 to 128).
constexpr uint64_t bytesAtLeast(uint64_t word, uint8_t value) {
    return (((word & LOWS) + ONES * (128 - value)) | word) & HIGHS;
}

}  // namespace runs

// Copies the run at p (at most count bytes) to out up to the first byte of KIND_OTHER and
// returns its length. Up to seven bytes past the run may be written too.
inline size_t copyPlainRun(const uint8_t* p, size_t count, uint8_t* out) {
    size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        uint64_t word;
        std::memcpy(&word, p + n, 8);
        std::memcpy(out + n, &word, 8);
        const uint64_t stops =
            (~runs::bytesAtLeast(word, BLANK) & runs::HIGHS) | runs::bytesEqual(word, DROPPED);
        if (stops) return n + size_t(__builtin_ctzll(stops) / 8);
    }
    for (; n < count && KINDS[p[n]] != KIND_OTHER; ++n) out[n] = p[n];
    return n;
}

// The index of the last blank or break byte of run[0..count), or -1.
inline ptrdiff_t lastBreakByte(const uint8_t* run, size_t count) {
    size_t end = count;
    for (; end >= 8; end -= 8) {
        uint64_t word;
        std::memcpy(&word, run + end - 8, 8);
        const uint64_t punctuation = runs::bytesAtLeast(word, ',') & ~runs::bytesAtLeast(word, '/');
        const uint64_t breaks = runs::bytesEqual(word, BLANK) | runs::bytesEqual(word, '_') | punctuation |
                                runs::bytesAtLeast(word, 123);
        if (breaks) return ptrdiff_t(end - 8) + (63 - __builtin_clzll(breaks)) / 8;
    }
    while (end-- > 0)
        if (KINDS[run[end]] != KIND_TEXT) return ptrdiff_t(end);
    return -1;
}

// The length of the run at p (at most count bytes) before the first byte of KIND_OTHER.
inline size_t plainRunLength(const uint8_t* p, size_t count) {
    size_t n = 0;
    while (n < count && KINDS[p[n]] != KIND_OTHER) ++n;
    return n;
}

}  // namespace kd
