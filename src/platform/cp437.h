// Code page 437, the PC's character set, to and from Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// The Unicode character a code page 437 byte stands for. Bytes below 0x20 are the
// PC's control glyphs (0x01 is ☺), 0x7F is ⌂, 0xFF is the no-break space, 0x00 is U+0000.
char32_t cp437ToUnicode(uint8_t byte);

// The code page 437 byte for a Unicode character, or -1 when the code page has none.
// Control glyphs map back to their bytes (☺ gives 0x01).
int unicodeToCp437(char32_t ch);

// The ASCII character that stands for a code page 437 byte where the terminal cannot show
// its glyph: itself for printable ASCII, a letter without its accent, "+", "-" and "|"
// for the frame pieces, "#" for the blocks, a blank for 0x00 and 0xFF.
char asciiStandIn(uint8_t byte);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t ch);

// Decodes one UTF-8 character from the front of text. Returns the number of bytes
// taken (1 for an invalid or truncated sequence, whose value is then U+FFFD) and
// stores the character; 0 only for empty text.
int decodeUtf8(std::string_view text, char32_t& ch);

// Code page 437 bytes as UTF-8, and UTF-8 as code page 437 when every character
// exists there (returns false otherwise, leaving out unspecified).
std::string cp437ToUtf8(std::string_view bytes);
bool utf8ToCp437(std::string_view text, std::string& out);

// Text of the host (a path, a queue name, a printer's message) as code page 437: its
// glyphs when it is UTF-8 the code page can show, otherwise its bytes.
std::string cp437Of(std::string_view hostText);

}  // namespace kd
