#include "platform/text_encoding.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/cp437.h"
#include "platform/processor.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kd {
namespace {

constexpr char32_t BYTE_ORDER_MARK = 0xFEFF;

// The expected length of a sequence from its lead byte, 0 for a byte that leads none.
int sequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The range the second byte must fall in, which rules out overlong forms, surrogates and
// values past U+10FFFF.
bool secondByteFits(uint8_t lead, uint8_t second) {
    switch (lead) {
        case 0xE0: return second >= 0xA0 && second <= 0xBF;
        case 0xED: return second >= 0x80 && second <= 0x9F;
        case 0xF0: return second >= 0x90 && second <= 0xBF;
        case 0xF4: return second >= 0x80 && second <= 0x8F;
        default: return second >= 0x80 && second <= 0xBF;
    }
}

enum class Cut { malformed, incomplete };

// Decodes one character. Returns the bytes taken; 0 when the sequence is cut by the end of
// bytes and cut says to wait for more. A malformed sequence takes its longest valid start.
size_t decodeOne(const uint8_t* bytes, size_t length, Cut cut, char32_t& ch, bool& valid) {
    const uint8_t lead = bytes[0];
    const int expected = sequenceLength(lead);
    valid = false;
    if (expected == 1) {
        ch = lead;
        valid = true;
        return 1;
    }
    if (expected == 0) return 1;
    char32_t value = lead & (0x7F >> expected);
    for (int i = 1; i < expected; ++i) {
        if (static_cast<size_t>(i) == length) return cut == Cut::incomplete ? 0 : static_cast<size_t>(i);
        const uint8_t next = bytes[i];
        const bool fits = i == 1 ? secondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits) return static_cast<size_t>(i);
        value = (value << 6) | (next & 0x3F);
    }
    ch = value;
    valid = true;
    return static_cast<size_t>(expected);
}

// Stand-ins for characters code page 437 lacks, and for those it has only as a control
// glyph, which a printer would take as a command.
struct StandIn {
    char32_t ch;
    uint8_t byte;
};
constexpr StandIn STAND_INS[] = {
    {0x00A0, ' '},  {0x2002, ' '},  {0x2003, ' '},  {0x2009, ' '},  {0x202F, ' '},  {0x2010, '-'},
    {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},  {0x2212, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''}, {0x2032, '\''}, {0x201C, '"'},
    {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},  {0x2033, '"'},  {0x2039, '<'},  {0x203A, '>'},
    {0x2026, '.'},  {0x2022, 0xF9}, {0x2190, '<'},  {0x2192, '>'},  {0x2191, '^'},  {0x2193, 'v'},
    {0x00D7, 'x'},  {0x00A9, 'c'},  {0x00AE, 'r'},  {0x2122, 'T'},  {0x20AC, 'E'},  {0x00B4, '\''},
    {0x02BC, '\''}, {0x02C6, '^'},  {0x02DC, '~'},  {0x00C0, 'A'},  {0x00C1, 'A'},  {0x00C2, 'A'},
    {0x00C3, 'A'},  {0x00C8, 'E'},  {0x00CA, 'E'},  {0x00CB, 'E'},  {0x00CC, 'I'},  {0x00CD, 'I'},
    {0x00CE, 'I'},  {0x00CF, 'I'},  {0x00D2, 'O'},  {0x00D3, 'O'},  {0x00D4, 'O'},  {0x00D5, 'O'},
    {0x00D8, 'O'},  {0x00D9, 'U'},  {0x00DA, 'U'},  {0x00DB, 'U'},  {0x00DD, 'Y'},  {0x00E3, 'a'},
    {0x00F5, 'o'},  {0x00F8, 'o'},  {0x00FD, 'y'},
};

// The byte-order mark, zero-width spaces and joiners, the word joiner and combining marks.
bool takesNoCell(char32_t ch) {
    return (ch == BYTE_ORDER_MARK) | (ch >= 0x200B && ch <= 0x200D) | (ch == 0x2060) |
           (ch - 0x0300 <= 0x036F - 0x0300);
}

// The cell of every character of the Basic Multilingual Plane, worked out once: code
// page 437 lookups and stand-in scans are too slow for every character of a large file.
// A character that takes no cell comes first, then its stand-in, then the code page's
// byte; the stand-ins are laid over the code page's bytes last to first, so that the
// first one listed for a character counts.
using CellArray = std::array<int16_t, 0x10000>;
struct CellTable {
    CellArray cells{};
    CellTable() {
        for (char32_t ch = 0; ch < 0x10000; ++ch) cells[ch] = static_cast<int16_t>(codePageCellFor(ch));
        for (size_t i = std::size(STAND_INS); i-- > 0;)
            if (!takesNoCell(STAND_INS[i].ch)) cells[STAND_INS[i].ch] = STAND_INS[i].byte;
    }
    static int codePageCellFor(char32_t ch) {
        if (ch < 0x80) return static_cast<int>(ch);
        if (takesNoCell(ch)) return -1;
        const int byte = unicodeToCp437(ch);
        // A glyph the code page keeps among its control bytes would reach the printer as one.
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF) return UNKNOWN_CHARACTER;
        return byte;
    }
};

const CellTable& cellTable() {
    static const CellTable table;
    return table;
}

}  // namespace

TextReadingChoice textReadingChoice() {
    const char* value = std::getenv("KORDTEXT");
    if (value == nullptr) return TextReadingChoice::automatic;
    if (std::strcmp(value, "utf8") == 0) return TextReadingChoice::utf8;
    if (std::strcmp(value, "cp437") == 0) return TextReadingChoice::cp437;
    return TextReadingChoice::automatic;
}

TextReading detectTextReading(const uint8_t* sample, size_t length) {
    if (length >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF) return TextReading::utf8;
    bool multiByte = false;
    size_t at = 0;
    while (at < length) {
        if (sample[at] < 0x80) {
            ++at;
            continue;
        }
        char32_t ch = 0;
        bool valid = false;
        const size_t taken = decodeOne(sample + at, length - at, Cut::incomplete, ch, valid);
        if (taken == 0) break;  // cut by the end of the sample
        if (!valid) return TextReading::cp437;
        multiByte = true;
        at += taken;
    }
    return multiByte ? TextReading::utf8 : TextReading::cp437;
}

TextReading chooseTextReading(const uint8_t* sample, size_t length) {
    switch (textReadingChoice()) {
        case TextReadingChoice::utf8: return TextReading::utf8;
        case TextReadingChoice::cp437: return TextReading::cp437;
        case TextReadingChoice::automatic: break;
    }
    return detectTextReading(sample, length);
}

int cp437ForCharacter(char32_t ch) {
    if (ch < 0x10000) return cellTable().cells[ch];
    return UNKNOWN_CHARACTER;
}

int decodeUtf8Cell(const uint8_t* bytes, size_t length, int& cell) {
    char32_t ch = 0;
    bool valid = false;
    const size_t taken = decodeOne(bytes, length, Cut::malformed, ch, valid);
    cell = valid ? cp437ForCharacter(ch) : UNKNOWN_CHARACTER;
    return static_cast<int>(taken);
}

namespace {

// A block of bytes copied at once: a bit for each of them that is not ASCII, the first in
// the lowest bit. Sixteen at a time, or 32 on a processor with AVX2.
struct Block16 {
    static constexpr size_t SIZE = 16;
    static uint32_t copy(const uint8_t* p, uint8_t* out) {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        return uint32_t(_mm_movemask_epi8(bytes));
#else
        std::memcpy(out, p, SIZE);
        uint32_t high = 0;
        for (size_t i = 0; i < SIZE; ++i) high |= uint32_t(p[i] >> 7) << i;
        return high;
#endif
    }
};

#if defined(__x86_64__)
// How a mixed block's kept bytes (all but its continuation bytes) move together: for each
// pattern of eight bytes kept, the pshufb places that gather them at the front, and their
// count.
struct CompactionTable {
    std::array<uint64_t, 256> order{};
    std::array<uint8_t, 256> counts{};
    constexpr CompactionTable() {
        for (unsigned keep = 0; keep < 256; ++keep) {
            uint64_t places = ~uint64_t(0);  // 0xFF gives a zero byte
            unsigned count = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if ((keep >> i & 1) == 0) continue;
                places &= ~(uint64_t(0xFF) << (8 * count));
                places |= uint64_t(i) << (8 * count);
                ++count;
            }
            order[keep] = places;
            counts[keep] = static_cast<uint8_t>(count);
        }
    }
};
constexpr CompactionTable COMPACTION;

struct Block32 {
    static constexpr size_t SIZE = 32;
    [[gnu::target("avx2")]] static uint32_t copy(const uint8_t* p, uint8_t* out) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        return uint32_t(_mm256_movemask_epi8(bytes));
    }

    // A bit for each byte below limit, taken as signed.
    [[gnu::target("avx2")]] static uint32_t below(__m256i bytes, int8_t limit) {
        return uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(limit), bytes)));
    }
    [[gnu::target("avx2")]] static uint32_t equal(__m256i bytes, uint8_t byte) {
        return uint32_t(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(byte)))));
    }

    // Writes the bytes of half (its first eight, or from byte 8 on) that keep marks, at
    // out; returns their count.
    [[gnu::target("avx2")]] static size_t compact8(__m128i half, unsigned keep, int from, uint8_t* out) {
        const __m128i order =
            _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&COMPACTION.order[keep])),
                         _mm_set1_epi8(static_cast<char>(from)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(half, order));
        return COMPACTION.counts[keep];
    }

    // The code point of a two- or three-byte sequence led from each byte of the block, given
    // the block and the block one and two bytes on.
    [[gnu::target("avx2")]] static void storePoints(__m256i first, __m256i second, __m256i third,
                                                    uint16_t* points) {
        const __m128i halves[3][2] = {
            {_mm256_castsi256_si128(first), _mm256_extracti128_si256(first, 1)},
            {_mm256_castsi256_si128(second), _mm256_extracti128_si256(second, 1)},
            {_mm256_castsi256_si128(third), _mm256_extracti128_si256(third, 1)},
        };
        const __m256i six = _mm256_set1_epi16(0x3F);
        for (int half = 0; half < 2; ++half) {
            const __m256i b0 = _mm256_cvtepu8_epi16(halves[0][half]);
            const __m256i b1 = _mm256_and_si256(_mm256_cvtepu8_epi16(halves[1][half]), six);
            const __m256i b2 = _mm256_and_si256(_mm256_cvtepu8_epi16(halves[2][half]), six);
            // Three bytes: the lead's low four bits fall out at the top on their own.
            const __m256i three =
                _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12), _mm256_slli_epi16(b1, 6)), b2);
            const __m256i two =
                _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), b1);
            const __m256i isThree = _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xDF));
            _mm256_store_si256(reinterpret_cast<__m256i*>(points + 16 * half),
                               _mm256_blendv_epi8(two, three, isThree));
        }
    }

    // Converts a block of ASCII, two- and three-byte characters with no branch for each
    // of them; a character begun in its last two bytes is taken whole, and the block after
    // it starts with carried, its bytes. Returns the characters past ASCII it took, or -1,
    // with nothing taken, when the block holds anything else: a four-byte or malformed
    // sequence, a character that takes no cell.
    [[gnu::target("avx2,popcnt")]] static int convertMixed(const uint8_t*& p, uint8_t*& o, uint32_t& carried,
                                                           const CellArray& cells) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
        // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xDF -64..-33, 0xE0-0xEF -32..-17.
        const uint32_t high = uint32_t(_mm256_movemask_epi8(bytes));
        const uint32_t continuation = below(bytes, -64);
        const uint32_t lead2 = below(bytes, -32) & ~below(bytes, -62);  // 0xC2-0xDF
        const uint32_t lead3 = below(bytes, -16) & ~below(bytes, -32);  // 0xE0-0xEF
        const uint32_t leads = lead2 | lead3;
        // Each bit i: the byte at i + 1 or i + 2 is a continuation, at i + 1 one of 0x80-0x9F.
        const uint32_t next = below(second, -64);
        const uint32_t nextLow = below(second, -96);
        const uint32_t afterNext = below(third, -64);
        const uint64_t wanted = uint64_t(leads) << 1 | uint64_t(lead3) << 2;
        const uint32_t bad = (leads & ~next) | (lead3 & ~afterNext) |
                             (continuation & ~(uint32_t(wanted) | carried)) |
                             (high & ~continuation & ~leads) | (equal(bytes, 0xE0) & nextLow) |
                             (equal(bytes, 0xED) & next & ~nextLow);
        const uint32_t kept = ~continuation;

        // Every byte's code point as a lead (garbage elsewhere); the kept bytes moved
        // together, then each lead's cell over it.
        alignas(32) uint16_t points[32];
        storePoints(bytes, second, third, points);
        const __m128i low = _mm256_castsi256_si128(bytes);
        const __m128i upper = _mm256_extracti128_si256(bytes, 1);
        uint8_t* w = o;
        w += compact8(low, kept & 0xFF, 0, w);
        w += compact8(low, kept >> 8 & 0xFF, 8, w);
        w += compact8(upper, kept >> 16 & 0xFF, 0, w);
        w += compact8(upper, kept >> 24, 8, w);
        int noCell = 0;
        for (uint32_t rest = leads; rest != 0; rest &= rest - 1) {
            const int i = __builtin_ctz(rest);
            const int cell = cells[points[i]];
            noCell |= cell;
            o[__builtin_popcount(kept & ((1u << i) - 1))] = static_cast<uint8_t>(cell);
        }
        if ((bad | uint32_t(noCell < 0)) != 0) return -1;
        p += SIZE;
        o = w;
        carried = uint32_t(wanted >> 32);
        return __builtin_popcount(leads);
    }
};
#endif

// A block past ASCII with this many bytes past ASCII is taken for the start of a dense run,
// and the run goes on while its blocks hold this many characters past ASCII: below that,
// characters one at a time cost less.
constexpr int DENSE_BYTES = 8;
constexpr int DENSE_CHARACTERS = 3;

// A block kind that converts mixed blocks, not only ASCII ones.
template <class Block>
concept ConvertsMixedBlocks = requires(const uint8_t*& p, uint8_t*& o, uint32_t& carried,
                                       const CellArray& cells) {
    Block::convertMixed(p, o, carried, cells);
};

// The bulk of a chunk, up to its last three bytes, where every sequence has all its bytes:
// ASCII a block at a time, two- and three-byte characters inline, or dense runs of them a
// block at a time where Block converts mixed blocks. Stops at the tail or at the first
// sequence the general decoder must see (four bytes, malformed). Advances at and returns
// the bytes written. A block is stored whole before its ASCII start is known, which out
// must leave room for and may not share with bytes.
template <class Block>
[[gnu::always_inline]] inline size_t convertFastWith(const uint8_t* bytes, size_t length, size_t& at,
                                                     uint8_t* out) {
    const auto& cells = cellTable().cells;
    const uint8_t* p = bytes + at;
    const uint8_t* const end = bytes + length;
    const uint8_t* const safeEnd = length > 3 ? end - 3 : bytes;
    uint8_t* o = out;
    [[maybe_unused]] const uint8_t* mixedFrom = p;
    while (p < safeEnd) {
        const uint8_t b = *p;
        if (b < 0x80) {
            if (size_t(end - p) < Block::SIZE) {
                *o++ = b;
                ++p;
                continue;
            }
            // Whole blocks of ASCII first: their step is no wait for the bytes looked at.
            uint32_t high = Block::copy(p, o);
            while (high == 0 && size_t(end - p) >= 2 * Block::SIZE) {
                p += Block::SIZE;
                o += Block::SIZE;
                high = Block::copy(p, o);
            }
            const size_t ascii = high == 0 ? Block::SIZE : size_t(__builtin_ctz(high));
            p += ascii;
            o += ascii;
            // A dense run of characters, such as box lines or kana, a block at a time until a
            // block holds few of them; after a block the steps cannot take, its characters
            // go one at a time.
            if constexpr (ConvertsMixedBlocks<Block>) {
                if (std::popcount(high) >= DENSE_BYTES) {
                    uint32_t carried = 0;
                    while (p >= mixedFrom && size_t(end - p) >= Block::SIZE + 2) {
                        const int characters = Block::convertMixed(p, o, carried, cells);
                        if (characters < 0) mixedFrom = p + Block::SIZE;
                        if (characters < DENSE_CHARACTERS) break;
                    }
                    p += std::bit_width(carried);
                }
            }
            continue;
        }
        char32_t ch;
        if (b >= 0xC2 && b <= 0xDF && (p[1] & 0xC0) == 0x80) {
            ch = ((b & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else if ((b & 0xF0) == 0xE0 && p[1] >= (b == 0xE0 ? 0xA0 : 0x80) &&
                   p[1] <= (b == 0xED ? 0x9F : 0xBF) && (p[2] & 0xC0) == 0x80) {
            ch = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            p += 3;
        } else {
            break;
        }
        // A character that takes no cell writes nothing.
        const int cell = cells[ch];
        *o = static_cast<uint8_t>(cell);
        o += cell >= 0;
    }
    // An ASCII run may have been taken into the tail.
    at = static_cast<size_t>(p - bytes);
    return static_cast<size_t>(o - out);
}

size_t convertFast16(const uint8_t* bytes, size_t length, size_t& at, uint8_t* out) {
    return convertFastWith<Block16>(bytes, length, at, out);
}

#if defined(__x86_64__)
[[gnu::target("avx2,popcnt")]] size_t convertFast32(const uint8_t* bytes, size_t length, size_t& at,
                                                    uint8_t* out) {
    return convertFastWith<Block32>(bytes, length, at, out);
}
#endif

size_t convertFast(const uint8_t* bytes, size_t length, size_t& at, uint8_t* out) {
#if defined(__x86_64__)
    if (processorHasAvx2()) return convertFast32(bytes, length, at, out);
#endif
    return convertFast16(bytes, length, at, out);
}

}  // namespace

size_t Utf8ToCp437::convert(const uint8_t* bytes, size_t length, uint8_t* out) {
    size_t written = 0;
    size_t at = 0;
    // A sequence begun in the last chunk: complete it from the front of this one.
    while (pendingLength_ > 0 && at < length) {
        uint8_t joined[4];
        std::memcpy(joined, pending_, pendingLength_);
        const size_t fromChunk = std::min(length - at, sizeof joined - pendingLength_);
        std::memcpy(joined + pendingLength_, bytes + at, fromChunk);
        char32_t ch = 0;
        bool valid = false;
        const size_t joinedLength = pendingLength_ + fromChunk;
        const size_t taken = decodeOne(joined, joinedLength, Cut::incomplete, ch, valid);
        if (taken == 0) {  // still cut: the whole chunk joins the pending bytes
            std::memcpy(pending_ + pendingLength_, bytes + at, fromChunk);
            pendingLength_ += fromChunk;
            return written;
        }
        const int cell = valid ? cp437ForCharacter(ch) : UNKNOWN_CHARACTER;
        if (cell >= 0) out[written++] = static_cast<uint8_t>(cell);
        // The held bytes are a valid start, so the character takes all of them.
        at += taken - pendingLength_;
        pendingLength_ = 0;
    }
    for (;;) {
        written += convertFast(bytes, length, at, out + written);
        if (at >= length) return written;
        // One character the fast path leaves: in the tail, four bytes long or malformed.
        if (bytes[at] < 0x80) {
            out[written++] = bytes[at++];
            continue;
        }
        char32_t ch = 0;
        bool valid = false;
        const size_t taken = decodeOne(bytes + at, length - at, Cut::incomplete, ch, valid);
        if (taken == 0) {
            pendingLength_ = length - at;
            std::memcpy(pending_, bytes + at, pendingLength_);
            return written;
        }
        const int cell = valid ? cp437ForCharacter(ch) : UNKNOWN_CHARACTER;
        if (cell >= 0) out[written++] = static_cast<uint8_t>(cell);
        at += taken;
    }
}

size_t Utf8ToCp437::finish(uint8_t* out) {
    size_t written = 0;
    size_t at = 0;
    while (at < pendingLength_) {
        int cell = 0;
        at += static_cast<size_t>(decodeUtf8Cell(pending_ + at, pendingLength_ - at, cell));
        if (cell >= 0) out[written++] = static_cast<uint8_t>(cell);
    }
    pendingLength_ = 0;
    return written;
}

}  // namespace kd
