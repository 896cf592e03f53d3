// One differential input for the byte path: text built to stand on its seams, formatted in
// whole steps (where the whole-line, run and wrapping passes take it in large pieces and
// look ahead into the rest of the block) and one byte a step from a source that hands out
// a few bytes a read (where UTF-8 characters are cut and no pass sees more than a byte).
// Both must give the same bytes. Shared by a libFuzzer target and a seeded test.
#pragma once

#include <cstdlib>
#include <random>
#include <string>

#include "fuzz/format_fuzz_input.h"

namespace kd::fuzz {

// Where the choices come from: a seeded generator, or the bytes of a fuzz input (0 once
// they are used up, which ends the text).
class Choices {
public:
    explicit Choices(uint64_t seed) : random_(seed) {}
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t below(uint32_t bound) {
        if (data_ == nullptr) return uint32_t(random_() % bound);
        if (at_ + 2 > size_) {
            at_ = size_;
            return 0;
        }
        const uint32_t value = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8;
        at_ += 2;
        return value % bound;
    }
    template <size_t N>
    uint32_t pick(const uint32_t (&values)[N]) {
        return values[below(N)];
    }
    bool usedUp() const { return data_ != nullptr && at_ >= size_; }

private:
    std::mt19937_64 random_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
};

// Lengths about the 16-, 32-, 64- and 96-byte steps of the scans and copies, the margins
// and the 2,560-byte steps.
constexpr uint32_t EDGE_LENGTHS[] = {0,  1,  2,   14,  15,   16,   17,   30,   31,  32, 33,
                                     47, 48, 63,  64,  65,   79,   80,   81,   94,  95, 96,
                                     97, 98, 127, 128, 2559, 2560, 2561, 4097, 9000};
// Offsets that lines are made to end on: the vector steps, a step, a read block (64,000
// bytes in steps of 2,560, 65,536 in steps of one byte).
constexpr uint32_t EDGE_ALIGNMENTS[] = {16, 32, 64, 96, 2560, 64000, 65536};

// A word: letters, break bytes and now and then a byte that needs the full steps.
inline void appendWord(Choices& c, std::string& text, uint32_t length) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABC0123456789-,.;:!?/";
    for (uint32_t i = 0; i < length; ++i) text += LETTERS[c.below(sizeof LETTERS - 1)];
}

// One piece of text, chosen from what the passes treat differently.
inline void appendPiece(Choices& c, std::string& text) {
    static const char* const UTF8[] = {"\xc3\xa9", "\xe2\x94\x80", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                       "\xc3",     "\x80",         "\xe2\x94",     "\xef\xbb\xbf"};
    static const uint32_t BLANK_RUNS[] = {1, 2, 7, 8, 9, 19, 20, 21, 60, 65, 79, 80, 81, 200};
    switch (c.below(16)) {
        case 0:
        case 1:
        case 2: appendWord(c, text, c.pick(EDGE_LENGTHS) % (c.below(4) == 0 ? 10000 : 100)); break;
        case 3: appendWord(c, text, 1 + c.below(12)); break;
        case 4: text += ' '; break;
        case 5: text.append(c.pick(BLANK_RUNS), ' '); break;
        case 6: text += '\t'; break;
        case 7: text += '\n'; break;
        case 8: text += "\r\n"; break;
        case 9: text += '\r'; break;
        case 10: text += '\f'; break;
        case 11: text += char(0xFF); break;
        case 12: text += char(c.below(32)); break;
        case 13: text += UTF8[c.below(8)]; break;
        case 14: text += char(0xB3 + c.below(0x30)); break;  // box and line drawing bytes
        default: {
            // A line that ends exactly at (or next to) a vector step, a step or a block's end.
            const uint32_t alignment = c.pick(EDGE_ALIGNMENTS);
            const uint32_t beside = c.below(5);  // 0-4: two before to two after
            size_t end = (text.size() / alignment + 1) * alignment + beside;
            end = end >= 2 ? end - 2 : 0;
            if (end - text.size() > 70000) break;
            appendWord(c, text, uint32_t(end - text.size()));
            static const char* const ENDS[] = {"\n", "\r\n", " \n", "\xff\n", "\t\n", "\r", "\f", "\x01\n"};
            text += ENDS[c.below(8)];
        }
    }
}

// The settings prefix of format_fuzz_input.h with values about the edges: margins of none,
// one column and the wrapping limit, pages of a few lines.
inline void chooseSettings(Choices& c, uint8_t (&prefix)[SETTINGS_PREFIX]) {
    static const uint32_t LEFT[] = {0, 0, 0, 1, 5, 8, 20, 199};
    static const uint32_t RIGHT[] = {0,  6,  19, 20,  21,  26,  40,   65,   66,
                                     80, 96, 97, 132, 255, 256, 1000, 65535};
    static const uint32_t PAGE[] = {0, 1, 2, 3, 5, 12, 60, 66, 255};
    for (uint8_t& byte : prefix) byte = uint8_t(c.below(256));
    prefix[2] = uint8_t(c.pick(LEFT));
    const uint32_t right = c.pick(RIGHT);
    prefix[3] = uint8_t(right), prefix[4] = uint8_t(right >> 8);
    prefix[5] = uint8_t(c.pick(LEFT));
    const uint32_t compressRight = c.pick(RIGHT);
    prefix[6] = uint8_t(compressRight), prefix[7] = uint8_t(compressRight >> 8);
    prefix[8] = uint8_t(c.pick(PAGE));
    prefix[9] = uint8_t(c.pick(PAGE));
}

// A source that hands out its bytes a few at a time.
class PiecewiseSource : public ByteSource {
public:
    PiecewiseSource(const std::string& bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
    dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) override {
        const size_t count = std::min({capacity, piece_, bytes_.size() - at_});
        std::copy(bytes_.data() + at_, bytes_.data() + at_ + count, buffer);
        at_ += count;
        return dos::DosResult<size_t>{count};
    }

private:
    const std::string& bytes_;
    size_t piece_;
    size_t at_ = 0;
};

// Collects what is written, checking line ends as CheckingSink does.
class CollectingSink : public CheckingSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override {
        out.append(reinterpret_cast<const char*>(bytes), count);
        return CheckingSink::write(bytes, count, written);
    }
    std::string out;
};

struct PathsCase {
    uint8_t prefix[SETTINGS_PREFIX] = {};
    std::string text;
    bool utf8 = false;  // read as UTF-8 whatever the text looks like
    size_t piece = 1;   // the bytes a read of the one-byte-a-step source hands out
};

inline PathsCase choosePathsCase(Choices& c) {
    PathsCase input;
    chooseSettings(c, input.prefix);
    input.utf8 = c.below(3) == 0;
    input.piece = 1 + c.below(7);
    // Most texts are a few kilobytes; some run past a read block or two.
    const size_t size = c.below(8) == 0 ? 60000 + c.below(80000) : c.below(6000);
    while (input.text.size() < size && !c.usedUp()) appendPiece(c, input.text);
    return input;
}

// "" when both ways give the same bytes, else where they part.
inline std::string runPathsCase(const PathsCase& input) {
    if (input.utf8) setenv("KORDTEXT", "utf8", 1);
    FuzzHost host;
    CollectingSink whole;
    CollectingSink stepped;
    MemorySource block(reinterpret_cast<const uint8_t*>(input.text.data()), input.text.size());
    formatSourceOnce(input.prefix, block, CHUNK_SIZE, whole, host);
    PiecewiseSource pieces(input.text, input.piece);
    formatSourceOnce(input.prefix, pieces, 1, stepped, host);
    if (input.utf8) unsetenv("KORDTEXT");
    if (!whole.problem.empty()) return "whole steps: " + whole.problem;
    if (!stepped.problem.empty()) return "one byte a step: " + stepped.problem;
    if (whole.out == stepped.out) return "";
    const auto parted =
        std::mismatch(whole.out.begin(), whole.out.end(), stepped.out.begin(), stepped.out.end());
    const size_t at = size_t(parted.first - whole.out.begin());
    return "outputs part at byte " + std::to_string(at) + " of " + std::to_string(whole.out.size()) + " / " +
           std::to_string(stepped.out.size());
}

}  // namespace kd::fuzz
