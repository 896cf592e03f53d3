// The bytes of text that the formatter places as they come (no control byte, no 255), the
// kinds it tells apart among them, and runs of them scanned sixteen bytes at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// The runs can also be looked at 32 bytes at a time, on processors with AVX2.
#define KD_AVX2_RUNS 1
#endif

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

// Sixteen bytes looked at together; a comparison gives 0xFF in each byte where it holds.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A comparison's result as one bit a byte, the first byte in the lowest bit.
struct Lanes {
    uint32_t bits = 0;
    bool any() const { return bits != 0; }
    // The index of the first and of the last byte where the comparison held.
    size_t first() const { return size_t(__builtin_ctz(bits)); }
    size_t last() const { return size_t(31 - __builtin_clz(bits)); }
};

// The top bit of each byte of a word of 0x00 and 0xFF bytes, gathered into its top byte.
inline uint32_t byteBits(uint64_t word) {
    return uint32_t(((word & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56);
}

template <class Mask>
Lanes lanesOf(Mask mask) {
    static_assert(sizeof mask == 16);
#if defined(__SSE2__)
    __m128i bytes;
    std::memcpy(&bytes, &mask, sizeof bytes);
    return Lanes{uint32_t(_mm_movemask_epi8(bytes))};
#else
    uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    return Lanes{byteBits(words[0]) | byteBits(words[1]) << 8};
#endif
}

// The bytes that end a plain run (below a blank, or 255).
inline Lanes stops(Bytes16 v) { return lanesOf((v < BLANK) | (v == DROPPED)); }
// The blanks and break bytes (, - . _ and 123 or more).
inline Lanes breaks(Bytes16 v) {
    return lanesOf((v == BLANK) | (v == '_') | ((v >= ',') & (v <= '.')) | (v >= 123));
}

}  // namespace runs

// Copies the run at p (at most count bytes) to out up to the first byte of KIND_OTHER and
// returns its length. Up to fifteen bytes past the run may be written too.
inline size_t copyPlainRun(const uint8_t* p, size_t count, uint8_t* out) {
    size_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const runs::Bytes16 v = runs::load16(p + n);
        std::memcpy(out + n, &v, sizeof v);
        const runs::Lanes stop = runs::stops(v);
        if (stop.any()) return n + stop.first();
    }
    for (; n < count && KINDS[p[n]] != KIND_OTHER; ++n) out[n] = p[n];
    return n;
}

// The bytes copyShortPlainRun looks at: a line of up to this many bytes less one is
// found with no loop.
constexpr size_t SHORT_RUN_BYTES = 96;

namespace runs {

// Sixty-four bytes looked at and ninety-six copied at once, sixteen at a time.
struct Scan16 {
    // One bit a byte that ends a plain run, the first byte in the lowest bit.
    static uint64_t stops64(const uint8_t* p) {
        uint64_t bits = 0;
#pragma GCC unroll 4
        for (size_t i = 0; i < 4; ++i) bits |= uint64_t(stops(load16(p + 16 * i)).bits) << (16 * i);
        return bits;
    }
    static void copy96(const uint8_t* p, uint8_t* out) { std::memcpy(out, p, SHORT_RUN_BYTES); }
};

#if KD_AVX2_RUNS
// The same thirty-two bytes at a time; only for a processor with AVX2.
struct Scan32 {
    using Bytes32 = uint8_t __attribute__((vector_size(32)));
    [[gnu::target("avx2")]] static uint64_t stops32(const uint8_t* p) {
        Bytes32 v;
        std::memcpy(&v, p, sizeof v);
        // Below a blank or 255: 255 wraps round to 0 when one is added.
        const Bytes32 stop = Bytes32(v + 1) <= BLANK;
        __m256i mask;
        std::memcpy(&mask, &stop, sizeof mask);
        return uint32_t(_mm256_movemask_epi8(mask));
    }
    [[gnu::target("avx2")]] static uint64_t stops64(const uint8_t* p) {
        return stops32(p) | stops32(p + 32) << 32;
    }
    [[gnu::target("avx2")]] static void copy96(const uint8_t* p, uint8_t* out) {
        std::memcpy(out, p, SHORT_RUN_BYTES);
    }
};
#endif

}  // namespace runs

// Copies the SHORT_RUN_BYTES bytes at p to out and returns the length of the run at p up to
// its first byte of KIND_OTHER, or SHORT_RUN_BYTES when they hold none. All of them are
// looked at, whatever the run's length, so that its length is no loop to mispredict.
inline size_t copyShortPlainRun(const uint8_t* p, uint8_t* out) {
    runs::Scan16::copy96(p, out);
    const uint64_t low = runs::Scan16::stops64(p);
    const uint64_t high =
        runs::stops(runs::load16(p + 64)).bits | uint64_t(runs::stops(runs::load16(p + 80)).bits) << 16;
    // The first stop among the bytes, counting a stop one past the last.
    const uint64_t first = low != 0 ? low : high | uint64_t(1) << (SHORT_RUN_BYTES - 64);
    return size_t(__builtin_ctzll(first)) + (low != 0 ? 0 : 64);
}

// copyPlainRun where readable bytes from p may be read (readable >= count): the last bytes
// of the run are looked at sixteen at a time too, when as many can be read.
inline size_t copyPlainRunWithin(const uint8_t* p, size_t count, size_t readable, uint8_t* out) {
    size_t n = 0;
    for (; n < count && n + 16 <= readable; n += 16) {
        const runs::Bytes16 v = runs::load16(p + n);
        std::memcpy(out + n, &v, sizeof v);
        const runs::Lanes stop = runs::stops(v);
        if (stop.any()) return std::min(n + stop.first(), count);
    }
    if (n >= count) return count;
    return n + copyPlainRun(p + n, count - n, out + n);
}

// The index of the last blank or break byte of run[0..count), or -1. The readable bytes
// from run (at least count) may be read: the first bytes of the run are looked at sixteen
// at a time too, when as many can be read.
inline ptrdiff_t lastBreakByte(const uint8_t* run, size_t count, size_t readable) {
    size_t end = count;
    for (; end >= 16; end -= 16) {
        const runs::Lanes found = runs::breaks(runs::load16(run + end - 16));
        if (found.any()) return ptrdiff_t(end - 16 + found.last());
    }
    if (end != 0 && readable >= 16) {
        const runs::Lanes found{runs::breaks(runs::load16(run)).bits & ((1u << end) - 1)};
        return found.any() ? ptrdiff_t(found.last()) : -1;
    }
    while (end-- > 0)
        if (KINDS[run[end]] != KIND_TEXT) return ptrdiff_t(end);
    return -1;
}

inline ptrdiff_t lastBreakByte(const uint8_t* run, size_t count) { return lastBreakByte(run, count, count); }

// The length of the run at p (at most count bytes) before the first byte of KIND_OTHER.
inline size_t plainRunLength(const uint8_t* p, size_t count) {
    size_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const runs::Lanes stop = runs::stops(runs::load16(p + n));
        if (stop.any()) return n + stop.first();
    }
    while (n < count && KINDS[p[n]] != KIND_OTHER) ++n;
    return n;
}

}  // namespace kd
