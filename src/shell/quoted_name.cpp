/*
 * Turns a file name into text that can be shown in a message and pasted into a shell. A first pass
 * looks for a reason to quote and returns the name unchanged if there is none. Otherwise a second
 * pass builds single-quoted stretches, with escaped bytes between them. Both passes measure
 * characters with the same lambda, so they agree on which bytes are escaped.
 */
#include "shell/quoted_name.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace kd {
namespace {

// A control byte as the shell's $'...' form writes it.
std::string escapedByte(uint8_t byte) {
    switch (byte) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\v': return "\\v";
        default: {
            char octal[8];
            // Three octal digits, padded with zeros: byte 27 becomes \033.
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
            return octal;
        }
    }
}

// The length of the UTF-8 character at text[at] when it is one a terminal shows as a
// character (not a C1 control), or 0 for a byte that must be escaped.
size_t printableUtf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 lie past the
    // last code point; continuation bytes cannot lead.
    const size_t length = lead > 0xF4 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Smallest code point for each length, indexed by length; a smaller one is an overlong form
    // and is refused, as are surrogates.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // C2 9B is well formed but decodes to the control 0x9B, so it is escaped byte by byte.
    return code <= 0x9F ? 0 : length;
}

}  // namespace

std::string quotedName(std::string_view name) {
    constexpr std::string_view PLAIN = "+,-./:=@_%^";
    const auto lengthAt = [&](size_t at) -> size_t {  // 0 for a byte shown escaped
        const uint8_t byte = static_cast<uint8_t>(name[at]);
        if (byte < 0x20 || byte == 0x7F) return 0;
        return byte < 0x80 ? 1 : printableUtf8Length(name, at);
    };
    bool plain = !name.empty();
    // A length of 0 also clears plain, so the loop ends rather than standing still.
    for (size_t at = 0, length = 0; at < name.size() && plain; at += length) {
        const char c = name[at];
        length = lengthAt(at);
        plain = length > 1 || (length == 1 && (std::isalnum(static_cast<unsigned char>(c)) ||
                                               PLAIN.find(c) != std::string_view::npos));
    }
    if (plain) return std::string(name);
    std::string out;
    bool quoted = false;
    for (size_t at = 0; at < name.size();) {
        const size_t length = lengthAt(at);
        // An open quote is closed before the escape: a, byte 27, b becomes 'a'$'\033''b'.
        if (length == 0) {
            if (quoted) out += '\'';
            quoted = false;
            out += "$'" + escapedByte(static_cast<uint8_t>(name[at])) + "'";
            ++at;
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        // A single quote cannot stand inside single quotes, so it closes them, adds \' and
        // reopens: it's becomes 'it'\''s'.
        out += name[at] == '\'' ? std::string("'\\''") : std::string(name.substr(at, length));
        at += length;
    }
    // Closes a stretch still open; an empty name becomes '' so that it remains visible.
    if (quoted || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

}  // namespace kd
