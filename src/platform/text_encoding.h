// How a text file's bytes are read: as code page 437, byte for byte, or as UTF-8 whose
// characters each become one code page 437 byte, so that everything after the reading
// (columns, tabs, margins, wrap, box translation) counts characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

enum class TextReading : uint8_t { cp437, utf8 };

// How much of a file's start decides its reading.
constexpr size_t TEXT_SAMPLE_BYTES = 65536;
// The byte a character with no code page 437 form and no obvious stand-in becomes.
constexpr uint8_t UNKNOWN_CHARACTER = '?';

// KORDTEXT: auto (the default, also for any other value), utf8 or cp437.
enum class TextReadingChoice : uint8_t { automatic, utf8, cp437 };
TextReadingChoice textReadingChoice();

// The reading the file's first bytes give: a UTF-8 byte-order mark, or valid UTF-8 with at
// least one multi-byte sequence, is UTF-8; anything else is code page 437. A sequence cut
// by the end of the sample does not count against it.
TextReading detectTextReading(const uint8_t* sample, size_t length);
// detectTextReading unless KORDTEXT says which.
TextReading chooseTextReading(const uint8_t* sample, size_t length);

// The one code page 437 byte a character becomes: its own byte where the code page has it
// as a printable glyph, a close ASCII stand-in where one is obvious (curly quotes, dashes,
// ellipsis, no-break space, arrows), else UNKNOWN_CHARACTER. Returns -1 for characters
// that take no cell (the byte-order mark, zero-width spaces, combining marks).
int cp437ForCharacter(char32_t ch);

// Decodes one UTF-8 character at the front of bytes (length > 0) into its code page 437
// byte. Returns the bytes it takes: a malformed or cut sequence takes its longest valid
// start (at least one byte) and gives UNKNOWN_CHARACTER; an ASCII byte is itself. Sets
// cell to -1 when the character takes no cell.
int decodeUtf8Cell(const uint8_t* bytes, size_t length, int& cell);

// Turns a UTF-8 byte stream, given in chunks of any size, into code page 437 bytes. A
// sequence split between chunks is held until the next one; ASCII bytes, line ends and
// control bytes pass unchanged, and a malformed sequence never takes the byte after it.
class Utf8ToCp437 {
public:
    // The output never holds more than length + PENDING_MAX bytes.
    static constexpr size_t PENDING_MAX = 3;
    // Converts a chunk into out (room for length + PENDING_MAX bytes, not overlapping
    // bytes); returns the bytes written.
    size_t convert(const uint8_t* bytes, size_t length, uint8_t* out);
    bool pending() const { return pendingLength_ != 0; }
    // The end of the stream: a sequence left unfinished becomes UNKNOWN_CHARACTER.
    size_t finish(uint8_t* out);
    void reset() { pendingLength_ = 0; }

private:
    uint8_t pending_[PENDING_MAX] = {};
    size_t pendingLength_ = 0;
};

}  // namespace kd
