// The text a search looks for, as the cells the screen shows (code page 437 characters),
// and finding it in a run of such cells as fast as memory gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// The most characters a search text holds: the room of its entry on the key bar.
constexpr size_t SEARCH_TEXT_ROOM = 65;

// Each character of the text with the one other cell it also matches: its capital when
// the text holds no capital letter (case is then ignored), else itself.
struct SearchText {
    std::string typed;  // as entered, for the "Not found" notice and the recall
    uint8_t cells[SEARCH_TEXT_ROOM] = {};
    uint8_t others[SEARCH_TEXT_ROOM] = {};
    size_t length = 0;
    // The two places of the text whose characters are tested first, the rarest in text.
    size_t firstProbe = 0;
    size_t secondProbe = 0;

    bool matchesAt(const uint8_t* cells) const;
    // Whether cell is one the character at place matches.
    bool matchesCell(size_t place, uint8_t cell) const {
        return cell == cells[place] || cell == others[place];
    }
};

// A code page 437 letter's capital (a-z, and the accented small letters whose capital the
// code page holds: ç ü é ä å æ ö ñ); any other cell is itself.
uint8_t capitalOf(uint8_t cell);
// Whether a cell is a capital letter.
bool isCapital(uint8_t cell);

// The search text for what was typed (code page 437, at most SEARCH_TEXT_ROOM characters,
// the rest cut). An empty text matches nowhere.
SearchText makeSearchText(std::string_view typed);

constexpr size_t NOT_FOUND = static_cast<size_t>(-1);

// The first place at or after from where the text starts in cells[0, count) with all of
// it inside; NOT_FOUND when there is none.
size_t findText(const uint8_t* cells, size_t count, const SearchText& text, size_t from = 0);

}  // namespace kd
