#include "viewer/search_text.h"

#include <algorithm>
#include <cstring>

namespace kd {
namespace {

// The accented small letters of code page 437 and their capitals.
struct LetterPair {
    uint8_t small, capital;
};
constexpr LetterPair ACCENTED[] = {
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
};

// How common a cell is in text, low for rare: blanks, then letters in the order of their
// frequency in English, then digits and punctuation. The two rarest places of a text are
// tested first, so few places pass that test and are compared whole.
int commonness(uint8_t cell) {
    static constexpr char BY_FREQUENCY[] = " etaoinsrhldcumfpgwybvkxjqz";
    const uint8_t small = cell >= 'A' && cell <= 'Z' ? static_cast<uint8_t>(cell + 32) : cell;
    if (const char* at = std::strchr(BY_FREQUENCY, small); at != nullptr && small != 0)
        return 100 - static_cast<int>(at - BY_FREQUENCY);
    if (cell >= '0' && cell <= '9') return 60;
    if (cell < 0x80) return 50;
    return 10;
}

// How common a place of the text is: the sum for the cells it matches.
int placeCommonness(const SearchText& text, size_t place) {
    const int one = commonness(text.cells[place]);
    return text.others[place] == text.cells[place] ? one : one + commonness(text.others[place]);
}

void chooseProbes(SearchText& text) {
    size_t rarest = 0;
    for (size_t i = 1; i < text.length; ++i)
        if (placeCommonness(text, i) < placeCommonness(text, rarest)) rarest = i;
    size_t next = rarest == 0 ? text.length - 1 : 0;
    for (size_t i = 0; i < text.length; ++i)
        if (i != rarest && placeCommonness(text, i) < placeCommonness(text, next)) next = i;
    text.firstProbe = std::min(rarest, next);
    text.secondProbe = std::max(rarest, next);
}

}  // namespace

uint8_t capitalOf(uint8_t cell) {
    if (cell >= 'a' && cell <= 'z') return static_cast<uint8_t>(cell - 32);
    for (const LetterPair& pair : ACCENTED)
        if (cell == pair.small) return pair.capital;
    return cell;
}

bool isCapital(uint8_t cell) {
    if (cell >= 'A' && cell <= 'Z') return true;
    return std::any_of(std::begin(ACCENTED), std::end(ACCENTED),
                       [cell](const LetterPair& pair) { return pair.capital == cell; });
}

bool SearchText::matchesAt(const uint8_t* at) const {
    for (size_t i = 0; i < length; ++i)
        if (!matchesCell(i, at[i])) return false;
    return true;
}

SearchText makeSearchText(std::string_view typed) {
    SearchText text;
    text.typed = std::string(typed.substr(0, SEARCH_TEXT_ROOM));
    text.length = text.typed.size();
    const bool ignoreCase = std::none_of(text.typed.begin(), text.typed.end(),
                                         [](char c) { return isCapital(static_cast<uint8_t>(c)); });
    for (size_t i = 0; i < text.length; ++i) {
        const uint8_t cell = static_cast<uint8_t>(text.typed[i]);
        text.cells[i] = cell;
        text.others[i] = ignoreCase ? capitalOf(cell) : cell;
    }
    if (text.length > 0) chooseProbes(text);
    return text;
}

}  // namespace kd
