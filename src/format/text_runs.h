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
    // In three moves of 32 bytes: memcpy takes six of 16.
    [[gnu::target("avx2")]] static void copy96(const uint8_t* p, uint8_t* out) {
        static_assert(SHORT_RUN_BYTES == 96);
#pragma GCC unroll 3
        for (size_t i = 0; i < SHORT_RUN_BYTES; i += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    }
};
#endif

}  // namespace runs

// The places of the bytes that end runs of plain text (runs::stops), listed in order ahead
// of the lines that hold them, so that a loop over lines takes the next one with no window
// of bits to refill at places it cannot guess. They are found 64 bytes at a time, a batch
// of windows at once, and the first place not looked at follows the last one listed.
struct StopPlaces {
    static constexpr size_t WINDOWS = 40;  // a batch: 2,560 bytes
    static constexpr size_t MOST = WINDOWS * 64;
    bool listed = false;
    size_t from = 0;     // the first byte looked at
    size_t next = 0;     // the first place not yet taken
    size_t scanned = 0;  // one past the last byte looked at, the value after the last place
    uint32_t at[MOST + 1];

    // Lists the places of the bytes from `from` in windows that start before limit (bytes
    // from each may be read for 64), then scanned after them. Places past limit are listed
    // too, up to the end of the last window.
    template <class Scan>
    [[gnu::always_inline]] void list(const uint8_t* bytes, size_t from, size_t limit) {
        size_t count = 0;
        size_t window = from;
        for (size_t i = 0; i < WINDOWS && window < limit; ++i, window += 64) {
            uint64_t bits = Scan::stops64(bytes + window);
            // Four places are written whatever the window holds, more only when it holds
            // more: most hold one or two, and their count is no branch to guess. (Counted
            // place by place: the instructions every x86-64 processor has count no bits.)
            uint32_t* const out = at + count;
#pragma GCC unroll 4
            for (size_t j = 0; j < 4; ++j) {
                out[j] = uint32_t(window + size_t(__builtin_ctzll(bits | uint64_t(1) << 63)));
                count += bits != 0;
                bits &= bits - 1;
            }
            for (; bits != 0; bits &= bits - 1)
                at[count++] = uint32_t(window + size_t(__builtin_ctzll(bits)));
        }
        close(from, window, count);
    }

#if KD_AVX2_RUNS
    // list with AVX-512, whose compress packs a window's places in one step; only for a
    // processor with AVX-512 VBMI2.
    [[gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt")]] void listPacked(const uint8_t* bytes, size_t from,
                                                                           size_t limit) {
        alignas(64) static constexpr std::array<uint8_t, 64> INDEXES = [] {
            std::array<uint8_t, 64> indexes{};
            for (size_t i = 0; i < 64; ++i) indexes[i] = uint8_t(i);
            return indexes;
        }();
        const __m512i indexes = _mm512_load_si512(INDEXES.data());
        const __m512i one = _mm512_set1_epi8(1), blank = _mm512_set1_epi8(char(BLANK));
        size_t count = 0;
        size_t window = from;
        for (size_t i = 0; i < WINDOWS && window < limit; ++i, window += 64) {
            // Below a blank or 255: 255 wraps round to 0 when one is added.
            const __mmask64 stop =
                _mm512_cmple_epu8_mask(_mm512_add_epi8(_mm512_loadu_si512(bytes + window), one), blank);
            const __m512i packed = _mm512_maskz_compress_epi8(stop, indexes);
            // Sixteen places are written whatever the window holds, more only when it holds more.
            // (The masked forms: the plain ones start from an undefined register.)
            const __m128i first = _mm512_maskz_extracti32x4_epi32(0xF, packed, 0);
            const __m512i places =
                _mm512_add_epi32(_mm512_maskz_cvtepu8_epi32(0xFFFF, first), _mm512_set1_epi32(int(window)));
            _mm512_storeu_si512(at + count, places);
            const size_t found = size_t(__builtin_popcountll(_cvtmask64_u64(stop)));
            if (found > 16) {
                alignas(64) uint8_t more[64];
                _mm512_store_si512(more, packed);
                for (size_t j = 16; j < found; ++j) at[count + j] = uint32_t(window + more[j]);
            }
            count += found;
        }
        close(from, window, count);
    }
#endif

private:
    void close(size_t first, size_t end, size_t count) {
        at[count] = uint32_t(end);
        from = first;
        scanned = end;
        next = 0;
        listed = true;
    }
};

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
