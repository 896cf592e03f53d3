// The glyphs a locale allows: UTF-8 as Unicode; in the C locale only ASCII bytes, frames
// through the terminal's line-drawing set or as + - |, and stand-ins for the rest; in an
// 8-bit locale its own characters where it has them.
#include "platform/terminal/glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/renderer.h"
#include "terminal/latin1_locale.h"
#include "terminal/terminal_model.h"

namespace kd {
namespace {

// xterm's line-drawing set, as its terminfo entry gives it.
LineDrawingSet xtermLines() {
    // The first string is read in pairs, the VT100 letter of a piece and then the byte to send for
    // it. Here each letter stands for itself, so the piece 'q' is sent as 'q'. The two escapes
    // after it switch the set in (ESC ( 0) and back to ASCII (ESC ( B).
    return {"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""};
}

// Builds the expected bytes from the code page table, so the UTF-8 test needs no list of 256
// strings: 0xC9 becomes U+2554 and then its three UTF-8 bytes.
std::string utf8Of(uint8_t character) {
    std::string out;
    appendUtf8(out, cp437ToUnicode(character));
    return out;
}

TEST(GlyphSet, Utf8ShowsEveryGlyphAsItsUnicodeCharacter) {
    const GlyphSet glyphs(localeCharset("C.UTF-8"), xtermLines());
    EXPECT_FALSE(glyphs.usesLineDrawing());
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<uint8_t>(c);
        const Glyph& glyph = glyphs.glyph(character);
        // 0x00 and 0xFF are the two exceptions: both must come out as a plain blank, not as a NUL
        // byte or a no-break space.
        EXPECT_EQ(glyph.bytes, c == 0 || c == 0xFF ? " " : utf8Of(character)) << c;
        EXPECT_FALSE(glyph.lineDrawing || glyph.reverse) << c;
    }
}

TEST(GlyphSet, CLocaleWritesOnlyAscii) {
    const LocaleCharset c = localeCharset("C");
    ASSERT_FALSE(c.utf8);
    // Runs with and without a line-drawing set, as frames take a different path in each; the
    // one-byte ASCII rule has to hold for both.
    for (const LineDrawingSet& lines : {xtermLines(), LineDrawingSet{}}) {
        const GlyphSet glyphs(c, lines);
        for (int ch = 0; ch < 256; ++ch) {
            const Glyph& glyph = glyphs.glyph(static_cast<uint8_t>(ch));
            // A fatal check, because the next line reads bytes[0]. One byte a glyph also keeps one
            // glyph to one cell.
            ASSERT_EQ(glyph.bytes.size(), 1u) << ch;
            EXPECT_TRUE(glyph.bytes[0] >= 0x20 && glyph.bytes[0] < 0x7F) << ch;
        }
    }
}

TEST(GlyphSet, FramesGoThroughTheLineDrawingSet) {
    const GlyphSet glyphs(localeCharset("C"), xtermLines());
    EXPECT_TRUE(glyphs.usesLineDrawing());
    // A code page 437 byte and the VT100 letter that selects the same shape, for example 0xDA and
    // 0xC9, both upper left corners, with 'l'.
    struct Case {
        uint8_t character;
        char line;
    };
    // Single and double pieces of one shape share the VT100 piece; shades are the checkerboard.
    for (const Case& c : {Case{0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'},
                          {0xD9, 'j'},     {0xBC, 'j'}, {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'},
                          {0xC3, 't'},     {0xCC, 't'}, {0xB4, 'u'}, {0xB9, 'u'}, {0xC2, 'w'}, {0xCB, 'w'},
                          {0xC1, 'v'},     {0xCA, 'v'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xB1, 'a'}, {0xB0, 'a'}}) {
        const Glyph& glyph = glyphs.glyph(c.character);
        // The flag matters as much as the byte: an 'l' without it would be shown as the letter l
        // instead of a corner.
        EXPECT_TRUE(glyph.lineDrawing) << int(c.character);
        EXPECT_EQ(glyph.bytes, std::string(1, c.line)) << int(c.character);
    }
    // The full block and the four half blocks all become a blank in reverse video, which fills the
    // whole cell, so the halves can't be told apart in this mode.
    for (uint8_t block : {0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) {
        EXPECT_TRUE(glyphs.glyph(block).reverse) << int(block);
        EXPECT_EQ(glyphs.glyph(block).bytes, " ");
    }
    EXPECT_FALSE(glyphs.glyph('q').lineDrawing) << "text stays text";
}

TEST(GlyphSet, WithoutALineDrawingSetFramesAreAscii) {
    const GlyphSet glyphs(localeCharset("C"), LineDrawingSet{});
    EXPECT_FALSE(glyphs.usesLineDrawing());
    EXPECT_EQ(glyphs.leaveLineDrawing(), "");
    // Corners, tees and crosses, single or double, all fall back to "+"; only straight runs keep a
    // direction, as "-" or "|".
    for (uint8_t corner : {0xDA, 0xC9, 0xBF, 0xBB, 0xC0, 0xC8, 0xD9, 0xBC, 0xC5, 0xCE, 0xCB, 0xB9})
        EXPECT_EQ(glyphs.glyph(corner).bytes, "+") << int(corner);
    for (uint8_t across : {0xC4, 0xCD}) EXPECT_EQ(glyphs.glyph(across).bytes, "-");
    for (uint8_t down : {0xB3, 0xBA}) EXPECT_EQ(glyphs.glyph(down).bytes, "|");
}

TEST(GlyphSet, OtherGlyphsAreTheLocalesOwnOrAsciiStandIns) {
    const std::optional<LocaleCharset> latin1 = test::latin1Locale();
    if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale can be made (localedef, package locales)";
    EXPECT_FALSE(latin1->utf8);
    // Both sets get the same line-drawing strings, so any difference between them comes from the
    // locale's characters alone.
    const GlyphSet inC(localeCharset("C"), xtermLines());
    const GlyphSet inLatin1(*latin1, xtermLines());
    struct Case {
        uint8_t character;
        std::string inC;
        std::string inLatin1;
    };
    for (const Case& c : {Case{0x82, "e", "\xe9"},  // é
                          {0xFD, "2", "\xb2"},      // ²
                          {0xF8, "o", "\xb0"},      // °
                          {0xAF, ">", "\xbb"},      // »
                          {0x15, "S", "\xa7"},      // §
                          {0xE1, "B", "\xdf"},      // ß
                          {0x11, "<", "<"},         // ◄
                          {0x1B, "<", "<"},         // ←
                          {0x0F, "*", "*"},         // ☼
                          {0x0E, "d", "d"},         // ♫
                          {0x18, "^", "^"},         // ↑
                          {0x19, "v", "v"},         // ↓
                          {0xE3, "p", "p"},         // π
                          {0xFF, " ", " "},         // no-break space: a blank
                          {'A', "A", "A"}}) {
        EXPECT_EQ(inC.glyph(c.character).bytes, c.inC) << int(c.character);
        EXPECT_EQ(inLatin1.glyph(c.character).bytes, c.inLatin1) << int(c.character);
    }
    // Frames stay with the line-drawing set, which ISO-8859-1 has no characters for.
    EXPECT_TRUE(inLatin1.glyph(0xC9).lineDrawing);
}

TEST(LocaleCharset, AnEightBitLocaleSaysWhatItsBytesAre) {
    const std::optional<LocaleCharset> latin1 = test::latin1Locale();
    if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale can be made (localedef, package locales)";
    // The table starts at byte 0x80, so a byte's entry is found by taking 0x80 off: 0xE9 is entry
    // 0x69. An entry of 0 means the byte has no character.
    EXPECT_EQ(latin1->highBytes[0xE9 - 0x80], U'é');
    EXPECT_EQ(latin1->highBytes[0xA7 - 0x80], U'§');
    EXPECT_EQ(latin1->highBytes[0x85 - 0x80], 0u) << "a C1 control is no character";
    const LocaleCharset c = localeCharset("C");
    // This is glibc's name for plain ASCII, so the test depends on that C library's naming.
    EXPECT_EQ(c.name, "ANSI_X3.4-1968");
    EXPECT_TRUE(std::all_of(c.highBytes.begin(), c.highBytes.end(), [](char32_t ch) { return ch == 0; }));
    EXPECT_TRUE(localeCharset("C.UTF-8").utf8);
    EXPECT_EQ(localeCharset("xx_NOWHERE.UTF-8").name, "ANSI_X3.4-1968") << "a locale the system lacks is C";
}

// A frame drawn in the C locale reads back, through a terminal model that refuses any byte
// above ASCII, as the same frame lines and text.
TEST(GlyphSet, RendererSwitchesTheLineDrawingSetAroundFrames) {
    Renderer renderer(ColourMode::colours16, GlyphSet(localeCharset("C"), xtermLines()));
    Frame frame;
    // A cell is two bytes, the character and then its attribute, so cell i starts at i * 2. Every
    // cell is first made a blank with attribute 0x07; the rows below replace only characters.
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i)
        frame.cells[i * 2] = ' ', frame.cells[i * 2 + 1] = 0x07;
    // Code page bytes, one a cell: a double box four cells wide, " ok ", and a single box of
    // three, 11 cells in all. The bottom row is as long, with a full block and an arrow between
    // its boxes.
    const std::string top = "\xc9\xcd\xcd\xbb ok \xda\xc4\xbf";
    const std::string bottom = "\xc8\xcd\xcd\xbc \xdb\x11 \xc0\xc4\xd9";
    for (size_t i = 0; i < top.size(); ++i) frame.cells[i * 2] = static_cast<uint8_t>(top[i]);
    for (size_t i = 0; i < bottom.size(); ++i)
        frame.cells[(SCREEN_COLUMNS + i) * 2] = static_cast<uint8_t>(bottom[i]);
    std::string out;
    renderer.invalidate();
    renderer.render(frame, out);
    TerminalModel model;
    model.asciiOnly = true;
    model.feed(out);
    // The double corners come back as single ones, since the VT100 set has one piece for both.
    EXPECT_EQ(model.text(0, 0, 11), "┌──┐ ok ┌─┐");
    EXPECT_EQ(model.text(1, 0, 11), "└──┘  < └─┘");
    EXPECT_TRUE(model.cells[1][5].style.reverse) << "the full block is a reverse blank";
    EXPECT_FALSE(model.cells[1][6].style.reverse);
    EXPECT_FALSE(model.g0LineDrawing) << "the last cell drawn was a blank, in the plain set";
    // The next frame changes one frame piece: the set is switched in for it and out again.
    frame.cells[2 * 2] = 0xC2;  // ┬
    // An 'x' right behind the new piece shows a missing switch back: with the set still in, the
    // terminal would draw it as a vertical line.
    frame.cells[3 * 2] = 'x';
    // Cleared so that the model gets only the second render's bytes. It keeps its cells, and the
    // two left as they were must still read "┌─".
    out.clear();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_EQ(model.text(0, 0, 4), "┌─┬x");
}

}  // namespace
}  // namespace kd
