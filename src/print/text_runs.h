// The bytes of text that the formatter places as they come (no control byte, no 255), the
// kinds it tells apart among them, and runs of them scanned eight bytes at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
        if (byte < BLANK || byte == DROPPED) kind = KIND_OTHER;
        else if (byte == BLANK) kind = KIND_BLANK;
        else if (byte == ',' || byte == '.' || byte == '-' || byte == '_' || byte >= 123) kind = KIND_BREAK_AFTER;
        kinds[byte] = kind;
    }
    return kinds;
}
inline constexpr std::array<uint8_t, 256> KINDS = buildByteKinds();

// Copies the run at p (at most count bytes) to out up to the first byte of KIND_OTHER and
// returns its length. Up to seven bytes past the run may be written too.
size_t copyPlainRun(const uint8_t* p, size_t count, uint8_t* out);

// The length of the run at p (at most count bytes) before the first byte of KIND_OTHER.
size_t plainRunLength(const uint8_t* p, size_t count);

// The index of the last blank or break byte of run[0..count), or -1.
ptrdiff_t lastBreakByte(const uint8_t* run, size_t count);

}  // namespace kd
