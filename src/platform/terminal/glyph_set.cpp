#include "platform/terminal/glyph_set.h"

#include <cstdlib>

#include "platform/cp437.h"

namespace kd {
namespace {

// The VT100 line-drawing characters for code page 437's 0xB0-0xDF: shades, then single,
// double and mixed frame pieces, each drawn as the single-line piece of the same shape.
constexpr std::string_view LINE_CHARACTERS =
    "aaaxuuukkuxkjjjk"   // ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "mvwtqnttmlvwtqnv"   // └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "vwwmmllnnjl     ";  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌, then the blocks
static_assert(LINE_CHARACTERS.size() == 0x30);

bool isBlank(uint8_t character) { return character == 0x00 || character == 0x20 || character == 0xFF; }

}  // namespace

// 0xC4 is entry 0x14 of the table, 'q'. The solid blocks are spaces there and so give 0.
char vt100LineCharacter(uint8_t character) {
    if (character < 0xB0 || character > 0xDF) return 0;
    const char c = LINE_CHARACTERS[character - 0xB0];
    return c == ' ' ? 0 : c;
}

bool isSolidBlock(uint8_t character) { return character >= 0xDB && character <= 0xDF; }

GlyphSet::GlyphSet() {
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<uint8_t>(c);
        if (isBlank(character))
            glyphs_[c].bytes.push_back(' ');
        else
            appendUtf8(glyphs_[c].bytes, cp437ToUnicode(character));
    }
}

GlyphSet::GlyphSet(const LocaleCharset& charset, const LineDrawingSet& lines) : GlyphSet() {
    if (charset.utf8) return;
    if (lines.present()) lines_ = lines;
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<uint8_t>(c);
        Glyph& glyph = glyphs_[c];
        if (isBlank(character)) continue;
        if (isSolidBlock(character)) {
            glyph = {" ", false, true};
            continue;
        }
        if (const char line = vt100LineCharacter(character)) {
            // A terminal may lack this one piece even when it has a set; the character then falls
            // through to the locale's encoder.
            if (const char own = lines_.present() ? lines_.character(line) : 0) {
                glyph = {std::string(1, own), true, false};
                usesLines_ = true;
                continue;
            }
        }
        std::string bytes = charset.encode ? charset.encode(cp437ToUnicode(character)) : std::string();
        if (bytes.empty()) bytes = std::string(1, asciiStandIn(character));
        glyph = {std::move(bytes), false, false};
    }
    // If no glyph came from the set, its sequences are cleared, so the accessors give empty
    // strings.
    if (!usesLines_) lines_ = {};
}

GlyphSet glyphSetFor(const LocaleCharset& charset) {
    if (charset.utf8) return GlyphSet();
    return GlyphSet(charset, lineDrawingSetFor(std::getenv("TERM")));
}

}  // namespace kd
