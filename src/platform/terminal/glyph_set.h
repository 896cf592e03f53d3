// The bytes each code page 437 character is written as on a terminal: UTF-8 where the
// locale is UTF-8; otherwise frames and blocks through the terminal's line-drawing set,
// other glyphs in the locale's own set, and ASCII stand-ins for what neither has, so that
// nothing outside the locale's set is written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/locale_charset.h"
#include "platform/terminal/terminfo.h"

namespace kd {

struct Glyph {
    std::string bytes;         // what the terminal is sent for the character
    bool lineDrawing = false;  // the bytes are in the line-drawing set
    bool reverse = false;      // a full block: a blank in reverse video
};

class GlyphSet {
public:
    // Every glyph as its Unicode character in UTF-8.
    GlyphSet();
    GlyphSet(const LocaleCharset& charset, const LineDrawingSet& lines);

    const Glyph& glyph(uint8_t character) const { return glyphs_[character]; }
    // The sequences that switch the line-drawing set in and out ("" when it is not used).
    const std::string& enterLineDrawing() const { return lines_.enter; }
    const std::string& leaveLineDrawing() const { return lines_.leave; }
    // Sent once when the terminal is entered, so the set can be switched to.
    const std::string& enableLineDrawing() const { return lines_.enable; }
    bool usesLineDrawing() const { return usesLines_; }

private:
    std::array<Glyph, 256> glyphs_;
    LineDrawingSet lines_;
    bool usesLines_ = false;
};

// The VT100 line-drawing character that draws a frame piece or shade of code page 437
// (single and double lines alike), or 0 for any other character.
char vt100LineCharacter(uint8_t character);
// True for the blocks a reverse-video blank draws: full, upper, lower, left and right half.
bool isSolidBlock(uint8_t character);

// The glyphs for a locale's set and the line-drawing set of the terminal TERM names.
GlyphSet glyphSetFor(const LocaleCharset& charset);

}  // namespace kd
