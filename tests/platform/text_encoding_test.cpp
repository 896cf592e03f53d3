// Reading UTF-8 text as code page 437 cells: the conversions, the stand-ins, malformed and
// split sequences, and the rules that decide a file's reading.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace kd {
namespace {

// Feeds the text to one decoder in pieces of `chunk` bytes, so a character cut at the end of a
// piece must be held by the decoder and completed in the next call. `chunk` must not be 0, or the
// loop would never advance. What finish() gives for a sequence still open at the end is part of
// the result.
std::string convertInChunks(const std::string& text, size_t chunk) {
    Utf8ToCp437 decoder;
    std::string out;
    // Each call may write PENDING_MAX bytes beyond the size of its piece, because what was held
    // back from earlier pieces can come out with it. The buffer is refilled from its start every
    // time, as its content is appended to `out` at once.
    std::vector<uint8_t> buffer(chunk + Utf8ToCp437::PENDING_MAX);
    for (size_t at = 0; at < text.size(); at += chunk) {
        const size_t n = std::min(chunk, text.size() - at);
        const size_t written =
            decoder.convert(reinterpret_cast<const uint8_t*>(text.data()) + at, n, buffer.data());
        out.append(reinterpret_cast<const char*>(buffer.data()), written);
    }
    const size_t tail = decoder.finish(buffer.data());
    out.append(reinterpret_cast<const char*>(buffer.data()), tail);
    return out;
}

// The size plus one puts the whole text into a single call and keeps the chunk above 0 for an
// empty text.
std::string convert(const std::string& text) { return convertInChunks(text, text.size() + 1); }

TEST(TextEncoding, EveryPrintableCodePageCharacterComesBackFromItsUtf8Form) {
    // 0xFF is left out: it is the code page's no-break space, which converts to a plain space (see
    // ConversionCases) and so cannot come back.
    for (int byte = 0x80; byte <= 0xFE; ++byte) {
        std::string utf8;
        appendUtf8(utf8, cp437ToUnicode(static_cast<uint8_t>(byte)));
        EXPECT_EQ(convert(utf8), std::string(1, static_cast<char>(byte))) << "byte " << byte;
    }
    for (int byte = 0x00; byte < 0x80; ++byte) {
        // Built by count, so that byte 0x00 gives a string of one byte and not an empty one.
        const std::string ascii(1, static_cast<char>(byte));
        EXPECT_EQ(convert(ascii), ascii) << "ASCII byte " << byte << " passes unchanged";
    }
}

TEST(TextEncoding, ConversionCases) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"accents", "caf\xC3\xA9 \xC3\xBC", "caf\x82 \x81"},
        {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},
        {"curly quotes and dashes", "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94", "\"x\" - -"},
        {"ellipsis is one cell", "a\xE2\x80\xA6z", "a.z"},
        {"no-break space", "a\xC2\xA0z", "a z"},
        {"a control glyph's character is no control", "\xC2\xA7 \xE2\x98\xBA", "? ?"},
        {"unknown character", "\xE6\x97\xA5", "?"},
        {"four-byte character", "\xF0\x9F\x98\x80!", "?!"},
        {"byte-order mark takes no cell", "\xEF\xBB\xBFhi", "hi"},
        {"combining mark takes no cell", "e\xCC\x81", "e"},
        {"cut sequence before a line feed keeps it", "a\xE2\x94\nb", "a?\nb"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"overlong form", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"cut at the end of the stream", "ab\xE2\x94", "ab?"},
        {"CR LF and form feed pass", "a\r\n\fb\t", "a\r\n\fb\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.in), c.out) << c.name;
}

TEST(TextEncoding, SequencesSplitAcrossChunksConvertAsWhole) {
    // Holds characters of two, three and four bytes and a cut sequence before a line feed, and
    // ends on a three-byte character, so the stream's last bytes get split too.
    const std::string text =
        "\xE2\x94\x8C\xE2\x94\x80 caf\xC3\xA9 \xF0\x9F\x98\x80 a\xE2\x94\nb \xE2\x80\x9C";
    // The reference is the same decoder in one call, so this test proves only that splitting
    // changes nothing; ConversionCases fixes the values themselves.
    const std::string whole = convert(text);
    for (size_t chunk = 1; chunk <= text.size(); ++chunk)
        EXPECT_EQ(convertInChunks(text, chunk), whole) << "chunk size " << chunk;
}

// ASCII is taken sixteen bytes at a time, stored whole before the characters among them are
// found: runs of every length up to past two blocks between characters, converted into a
// buffer with no more room than the conversion promises to need.
TEST(TextEncoding, CharactersAtEveryPlaceOfABlockOfAscii) {
    struct Character {
        std::string utf8;
        std::string cells;
    };
    // These take 2, 3, 3, 1 and 4 bytes and give 1, 1, 0, 1 and 1 cells, so the reading and
    // writing positions drift apart by a different amount for each.
    const Character characters[] = {{"\xC3\xA9", "\x82"},
                                    {"\xE2\x94\x80", "\xC4"},
                                    {"\xEF\xBB\xBF", ""},
                                    {"\x80", "?"},
                                    {"\xF0\x9F\x98\x80", "?"}};
    for (size_t length = 0; length <= 40; ++length) {
        const std::string run(length, char('a' + length % 26));
        for (const Character& character : characters) {
            std::string text = run;
            std::string expected = run;
            // Repeating moves the character through the block: with runs of 15 and a two-byte
            // character it starts at bytes 15, 32 and 49, which are places 15, 0 and 1 of sixteen.
            for (int i = 0; i < 6; ++i) {
                text += character.utf8 + run;
                expected += character.cells + run;
            }
            std::vector<uint8_t> out(text.size() + Utf8ToCp437::PENDING_MAX);
            Utf8ToCp437 decoder;
            size_t written =
                decoder.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data());
            // finish() writes behind what convert() wrote, so both together must fit in the room
            // given.
            written += decoder.finish(out.data() + written);
            EXPECT_EQ(std::string(out.begin(), out.begin() + long(written)), expected)
                << length << " bytes around " << int(uint8_t(character.utf8[0]));
            // Reads of 7 never hold a full block of sixteen, so the same text also goes through
            // the steps for short input.
            EXPECT_EQ(convertInChunks(text, 7), expected) << length << " bytes, in chunks of 7";
        }
    }
}

// The whole stream one character at a time through the one-character decoder.
std::string convertOneByOne(const std::string& text) {
    // The reference for the block tests, since it keeps no state between characters. It relies on
    // decodeUtf8Cell taking at least one byte each time, or the loop would not end. A negative
    // cell means that the character takes none, as with a byte-order mark.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string out;
    for (size_t at = 0; at < text.size();) {
        int cell = 0;
        at += static_cast<size_t>(decodeUtf8Cell(bytes + at, text.size() - at, cell));
        if (cell >= 0) out += static_cast<char>(cell);
    }
    return out;
}

// Text built to stand on the seams of the block steps: runs of ASCII of every length
// between pieces of every kind, so that each lands on every place of a block, at its
// last bytes and across its end, cut by a read or by the stream's end.
std::string seamText(std::mt19937& random, size_t pieces) {
    // Many stand at the edges of a range: C2 80 and DF BF are the first and last two-byte
    // characters, ED 9F BF is the last before the surrogates, and F4 8F BF BF is U+10FFFF. The
    // pieces are appended as C strings, so none may contain a zero byte.
    static const char* const kinds[] = {
        "\xC3\xA9",
        "\xC2\xA0",
        "\xC2\x80",
        "\xDF\xBF",  // two bytes
        "\xE2\x94\x80",
        "\xE2\x80\x9C",
        "\xE0\xA0\x80",
        "\xED\x9F\xBF",
        "\xEF\xBF\xBF",
        "\xE6\x97\xA5",
        "\xE2\x80\xA6",  // three bytes
        "\xEF\xBB\xBF",
        "\xE2\x80\x8B",
        "\xE2\x81\xA0",
        "\xCC\x81",  // no cell
        "\xCD\xAF",
        "\xCD\xB0",  // no cell, and past
        "\xF0\x9F\x98\x80",
        "\xF4\x8F\xBF\xBF",  // four bytes
        "\x80",
        "\xBF",
        "\xC0\xAF",
        "\xC1\xBF",  // malformed
        "\xE0\x80\x80",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xF5\x80",
        "\xFF",
        "\xFE",
        "\xE2\x94",  // cut
        "\xE2",
        "\xC3",
        "\xF0\x9F\x98",
        "\xC3\xC3\xA9",
        "\xE2\xE2\x94\x80",
        "\r\n",
        "\t",
        "\f",
    };
    std::string text;
    for (size_t i = 0; i < pieces; ++i) {
        // Of 100 rolls, 30 give no run, 50 give 0 to 7 letters and 20 give 0 to 69. Without a run
        // two pieces touch and may join: E2 94 followed by 80 is a whole box character. The
        // expected text must therefore come from decoding the result, not from the pieces.
        const unsigned roll = random() % 100;
        // Mostly short runs between pieces, now and then a long one or none at all.
        const size_t run = roll < 30 ? 0 : roll < 80 ? random() % 8 : random() % 70;
        for (size_t j = 0; j < run; ++j) text += static_cast<char>('a' + random() % 26);
        text += kinds[random() % std::size(kinds)];
    }
    return text;
}

// The block steps against the one-character decoder: whole, in reads of every size from 1
// to past two blocks, and in reads of random sizes.
TEST(TextEncoding, BlockStepsMatchTheOneCharacterDecoderAtEverySeam) {
    // The fixed seed gives the same texts on every run. Each round also draws its read sizes from
    // this generator, so a failing round can be repeated only by running those before it.
    std::mt19937 random(20270103);
    for (int round = 0; round < 60; ++round) {
        const std::string text = seamText(random, 40 + random() % 160);
        const std::string expected = convertOneByOne(text);
        ASSERT_EQ(convert(text), expected) << "round " << round << ", whole";
        for (size_t chunk = 1; chunk <= 80; ++chunk)
            ASSERT_EQ(convertInChunks(text, chunk), expected) << "round " << round << ", reads of " << chunk;
        Utf8ToCp437 decoder;
        std::string out;
        std::vector<uint8_t> buffer(text.size() + Utf8ToCp437::PENDING_MAX);
        for (size_t at = 0; at < text.size();) {
            const size_t n = std::min<size_t>(1 + random() % 100, text.size() - at);
            const size_t written =
                decoder.convert(reinterpret_cast<const uint8_t*>(text.data()) + at, n, buffer.data());
            out.append(reinterpret_cast<const char*>(buffer.data()), written);
            at += n;
        }
        // finish() writes into the buffer before append() reads it, whichever argument is
        // evaluated first.
        out.append(reinterpret_cast<const char*>(buffer.data()), decoder.finish(buffer.data()));
        ASSERT_EQ(out, expected) << "round " << round << ", reads of random sizes";
    }
}

// Dense runs of one kind of character (box lines, kana, accents) with one odd piece at
// every place of the two blocks around it.
TEST(TextEncoding, OneOddPieceInADenseRunAtEveryPlace) {
    const std::string runs[] = {"\xE2\x94\x80", "\xE3\x81\x82", "\xC3\xBC", "a\xC3\xA4"};
    const std::string odd[] = {"\xF0\x9F\x98\x80", "\x80", "\xE2\x94", "\xEF\xBB\xBF",
                               "\xCC\x81",         "z",    "\xC3"};
    for (const std::string& unit : runs) {
        for (const std::string& piece : odd) {
            // Whole units fill the front, so the piece lands at `place` rounded up to a unit: with
            // three-byte units, place 4 puts it at byte 6.
            for (size_t place = 0; place < 70; ++place) {
                std::string text;
                while (text.size() < place) text += unit;
                text += piece;
                while (text.size() < place + 100) text += unit;
                const std::string expected = convertOneByOne(text);
                EXPECT_EQ(convert(text), expected) << "piece " << int(uint8_t(piece[0])) << " at " << place;
                // 37 is a multiple of neither 2 nor 3, so the ends of the reads keep falling
                // inside the characters of the run.
                EXPECT_EQ(convertInChunks(text, 37), expected)
                    << "piece " << int(uint8_t(piece[0])) << " at " << place << ", reads of 37";
            }
        }
    }
}

TEST(TextEncoding, DecodingOneCellTakesTheWholeCharacter) {
    const std::string text = "\xC3\xA9\xE2\x94\x80\xE2\x94x";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int cell = 0;
    EXPECT_EQ(decodeUtf8Cell(bytes, text.size(), cell), 2);
    EXPECT_EQ(cell, 0x82);
    EXPECT_EQ(decodeUtf8Cell(bytes + 2, text.size() - 2, cell), 3);
    EXPECT_EQ(cell, 0xC4);
    // Only E2 94 is taken, so the next call would start at the x and lose nothing.
    EXPECT_EQ(decodeUtf8Cell(bytes + 5, text.size() - 5, cell), 2) << "a cut sequence stops before the x";
    EXPECT_EQ(cell, '?');
}

TEST(TextEncoding, DetectionRules) {
    struct Case {
        const char* name;
        std::string sample;
        TextReading reading;
    };
    // One invalid sequence outweighs any valid ones before it, but a sequence cut by the sample's
    // end does not count as invalid. Plain ASCII has nothing to show for UTF-8 and stays with code
    // page 437.
    const Case cases[] = {
        {"plain ASCII", "hello\n", TextReading::cp437},
        {"empty", "", TextReading::cp437},
        {"byte-order mark alone", "\xEF\xBB\xBF", TextReading::utf8},
        {"one valid multi-byte sequence", "caf\xC3\xA9\n", TextReading::utf8},
        {"code page 437 box bytes", "\xC9\xCD\xCD\xBB\n", TextReading::cp437},
        {"valid then invalid", "\xC3\xA9 \xE9 x", TextReading::cp437},
        {"a sequence cut by the sample's end", "\xC3\xA9 \xE2\x94", TextReading::utf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectTextReading(reinterpret_cast<const uint8_t*>(c.sample.data()), c.sample.size()),
                  c.reading)
            << c.name;
}

TEST(TextEncoding, KordtextOverridesDetection) {
    const std::string utf8 = "caf\xC3\xA9";
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const char* before = std::getenv("KORDTEXT");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards `before` serves only to tell a variable that was unset from one that was set to
    // nothing.
    const std::string saved = before ? before : "";
    setenv("KORDTEXT", "cp437", 1);
    EXPECT_EQ(chooseTextReading(bytes, utf8.size()), TextReading::cp437);
    setenv("KORDTEXT", "utf8", 1);
    // Detection would read these box bytes as code page 437, so the result can come only from the
    // variable.
    EXPECT_EQ(chooseTextReading(reinterpret_cast<const uint8_t*>("\xC9\xCD"), 2), TextReading::utf8);
    setenv("KORDTEXT", "something", 1);
    // An unknown value leaves the choice to detection, which finds valid UTF-8 here.
    EXPECT_EQ(chooseTextReading(bytes, utf8.size()), TextReading::utf8);
    if (before)
        setenv("KORDTEXT", saved.c_str(), 1);
    else
        unsetenv("KORDTEXT");
}

}  // namespace
}  // namespace kd
