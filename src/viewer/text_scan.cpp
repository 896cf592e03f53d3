// Finding a search text in a run of cells: 32 places at a time are tested at the text's
// two rarest places with the processor's vector instructions, and only the places that
// pass are compared whole.
#include <cstring>

#include "viewer/search_text.h"

namespace kd {
namespace {

constexpr size_t LANES = 32;
using Lanes = uint8_t __attribute__((vector_size(LANES)));
using LaneMask = signed char __attribute__((vector_size(LANES)));

// Every lane of lanes set to cell (no function returns lanes: the two builds would pass
// them differently).
void splat(Lanes& lanes, uint8_t cell) {
    for (size_t i = 0; i < LANES; ++i) lanes[i] = cell;
}

// The cells the text's two probe places match, in every lane.
struct Probes {
    Lanes firstA, firstB, secondA, secondB;
    size_t first = 0, second = 0;
};

// The lanes of the 32 places from at where both probe places match. Inlined into each
// build of findText, so that each uses its own instructions.
[[gnu::always_inline]] inline void probe(const uint8_t* at, const Probes& p, LaneMask& hits) {
    Lanes first, second;
    std::memcpy(&first, at + p.first, LANES);
    std::memcpy(&second, at + p.second, LANES);
    hits = ((first == p.firstA) | (first == p.firstB)) & ((second == p.secondA) | (second == p.secondB));
}

[[gnu::always_inline]] inline bool anyLane(const LaneMask& hits) {
    uint64_t words[LANES / 8];
    std::memcpy(words, &hits, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// The place in the group of 32 at `at` whose lanes are set in mask, in order, where the
// whole text matches; NOT_FOUND when none does.
size_t firstWholeMatch(const LaneMask& mask, const uint8_t* at, const SearchText& text) {
    uint64_t words[LANES / 8];
    std::memcpy(words, &mask, sizeof words);
    for (size_t w = 0; w < LANES / 8; ++w) {
        // Each lane is a byte of all ones or all zeros.
        for (uint64_t bits = words[w]; bits != 0;) {
            const size_t byte = static_cast<size_t>(__builtin_ctzll(bits)) / 8;
            if (text.matchesAt(at + w * 8 + byte)) return w * 8 + byte;
            bits &= ~(uint64_t{0xFF} << (byte * 8));
        }
    }
    return NOT_FOUND;
}

}  // namespace

// Built for the vector units of today's processors and for the plain x86-64 ones; the
// loader picks the one the machine runs.
__attribute__((target_clones("avx2", "default"))) size_t findText(const uint8_t* cells, size_t count,
                                                                  const SearchText& text, size_t from) {
    const size_t length = text.length;
    if (length == 0 || count < length) return NOT_FOUND;
    const size_t lastStart = count - length;
    Probes p;
    splat(p.firstA, text.cells[text.firstProbe]);
    splat(p.firstB, text.others[text.firstProbe]);
    splat(p.secondA, text.cells[text.secondProbe]);
    splat(p.secondB, text.others[text.secondProbe]);
    p.first = text.firstProbe;
    p.second = text.secondProbe;
    size_t at = from;
    // Four groups a turn, tested together: most turns find no place at all.
    constexpr size_t GROUPS = 4;
    for (; at + GROUPS * LANES <= lastStart + 1; at += GROUPS * LANES) {
        LaneMask hits[GROUPS];
        for (size_t g = 0; g < GROUPS; ++g) probe(cells + at + g * LANES, p, hits[g]);
        if (!anyLane(hits[0] | hits[1] | hits[2] | hits[3])) continue;
        for (size_t g = 0; g < GROUPS; ++g)
            if (const size_t lane = firstWholeMatch(hits[g], cells + at + g * LANES, text); lane != NOT_FOUND)
                return at + g * LANES + lane;
    }
    for (; at + LANES <= lastStart + 1; at += LANES) {
        LaneMask hits;
        probe(cells + at, p, hits);
        if (!anyLane(hits)) continue;
        if (const size_t lane = firstWholeMatch(hits, cells + at, text); lane != NOT_FOUND) return at + lane;
    }
    for (; at <= lastStart; ++at)
        if (text.matchesAt(cells + at)) return at;
    return NOT_FOUND;
}

}  // namespace kd
