#include "format/box_chars.h"

#include <array>

#include "core/settings.h"

namespace kd {
namespace {

// The families 1 to 11 of the code page 437 line characters; everything else from 127 up
// falls in family 12.
constexpr uint8_t FAMILY_MEMBERS[11][4] = {
    {218, 213, 201, 214},  // corners top left
    {191, 184, 187, 183},  // corners top right
    {192, 212, 200, 211},  // corners bottom left
    {217, 190, 188, 189},  // corners bottom right
    {197, 216, 206, 215},  // crossings
    {179, 186, 179, 186},  // verticals
    {196, 205, 196, 205},  // horizontals
    {195, 198, 204, 199},  // tees pointing right
    {180, 181, 185, 182},  // tees pointing left
    {194, 209, 203, 210},  // tees pointing down
    {193, 207, 202, 208},  // tees pointing up
};

constexpr std::array<int8_t, 256> buildFamilies() {
    std::array<int8_t, 256> families{};
    for (int byte = 0; byte < 256; ++byte) families[byte] = byte < FIRST_BOX_BYTE ? -1 : BOX_FAMILIES - 1;
    for (int family = 0; family < 11; ++family)
        for (uint8_t member : FAMILY_MEMBERS[family]) families[member] = static_cast<int8_t>(family);
    return families;
}

constexpr std::array<int8_t, 256> FAMILIES = buildFamilies();

}  // namespace

uint8_t translateBoxChar(uint8_t byte) {
    const int family = FAMILIES[byte];
    return family < 0 ? byte : static_cast<uint8_t>(settings.userBoxChars[family]);
}

}  // namespace kd
