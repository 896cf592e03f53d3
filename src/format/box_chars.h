// The translation of the PC's box-drawing characters into the twelve user-chosen
// characters of userBoxChars, for printers that lack them.
#pragma once

#include <cstdint>

namespace kd {

constexpr int BOX_FAMILIES = 12;
constexpr uint8_t FIRST_BOX_BYTE = 127;

// The byte a character prints as when boxGraphics is 1: bytes of 127 or more become their
// family's user character, lower bytes stay as they are.
uint8_t translateBoxChar(uint8_t byte);

}  // namespace kd
