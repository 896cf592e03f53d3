// Colour modes from the environment and the terminal style of PC attributes.
#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

// The four values are passed as arguments, so the test sets no environment variables; nullptr
// means a variable that is not set. The rows fix an order of precedence: a known KORDCOLORS value
// decides first, then a non-empty NO_COLOR gives mono, and only after that do TERM and COLORTERM
// count.
TEST(ColourMode, GuessedFromTheEnvironment) {
    struct Row {
        const char* name;
        const char* term;
        const char* colorTerm;
        const char* kordColors;
        const char* noColor;
        ColourMode mode;
    };
    // Bare xterm and screen give 8 colours, and COLORTERM lifts them to 16, with a plain 1 as well
    // as with truecolor. KORDCOLORS=lots is passed over, so xterm is back at its own 8.
    const Row rows[] = {
        {"xterm-256color", "xterm-256color", nullptr, nullptr, nullptr, ColourMode::colours16},
        {"tmux-256color", "tmux-256color", nullptr, nullptr, nullptr, ColourMode::colours16},
        {"Linux console", "linux", nullptr, nullptr, nullptr, ColourMode::colours16},
        {"bare xterm", "xterm", nullptr, nullptr, nullptr, ColourMode::colours8},
        {"bare screen", "screen", nullptr, nullptr, nullptr, ColourMode::colours8},
        {"xterm with COLORTERM", "xterm", "truecolor", nullptr, nullptr, ColourMode::colours16},
        {"screen with COLORTERM", "screen", "1", nullptr, nullptr, ColourMode::colours16},
        {"vt100", "vt100", nullptr, nullptr, nullptr, ColourMode::mono},
        {"dumb", "dumb", nullptr, nullptr, nullptr, ColourMode::mono},
        {"no TERM", nullptr, nullptr, nullptr, nullptr, ColourMode::mono},
        {"NO_COLOR", "xterm-256color", "truecolor", nullptr, "1", ColourMode::mono},
        {"empty NO_COLOR is not set", "xterm-256color", nullptr, nullptr, "", ColourMode::colours16},
        {"KORDCOLORS=8", "xterm-256color", "truecolor", "8", nullptr, ColourMode::colours8},
        {"KORDCOLORS=16", "vt100", nullptr, "16", nullptr, ColourMode::colours16},
        {"KORDCOLORS=mono", "xterm-256color", nullptr, "mono", nullptr, ColourMode::mono},
        {"KORDCOLORS wins over NO_COLOR", "xterm", nullptr, "16", "1", ColourMode::colours16},
        {"unknown KORDCOLORS ignored", "xterm", nullptr, "lots", nullptr, ColourMode::colours8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(colourModeFor(row.term, row.colorTerm, row.kordColors, row.noColor), row.mode) << row.name;
}

// IBM keeps blue in bit 0 and red in bit 2, ANSI the other way round, so the table swaps these two
// bits: 1 becomes 4 and 3 (011) becomes 6 (110), while 0, 2, 5 and 7 stay as they are.
TEST(CellStyle, IbmColoursInAnsiOrder) {
    // IBM: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey.
    const int ansiForIbm[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int ibm = 0; ibm < 8; ++ibm) {
        const CellStyle dim = styleFor(static_cast<uint8_t>(ibm), ColourMode::colours16);
        const CellStyle bright = styleFor(static_cast<uint8_t>(ibm | 0x08), ColourMode::colours16);
        // The shift puts the colour in bits 4 to 6 and leaves bit 7, blink, clear: IBM red, 4,
        // becomes attribute 0x40 and must give background 41.
        const CellStyle back = styleFor(static_cast<uint8_t>(ibm << 4), ColourMode::colours16);
        EXPECT_EQ(dim.fg, 30 + ansiForIbm[ibm]) << ibm;
        EXPECT_EQ(bright.fg, 90 + ansiForIbm[ibm]) << ibm;
        EXPECT_EQ(back.bg, 40 + ansiForIbm[ibm]) << ibm;
        // With 16 colours the intensity bit already selects the 90-97 range, so bold must not be
        // set as well.
        EXPECT_FALSE(bright.bold);
    }
}

// An attribute holds blink in bit 7, the background in bits 4 to 6, intensity in bit 3 and the
// foreground in bits 0 to 2. 0xCF is therefore blink, red background and bright grey, which gives
// 97 on 41 with blink.
TEST(CellStyle, AttributesInEachMode) {
    // Styles are listed as foreground, background, then the flags for bold, underline, blink,
    // reverse and, last, unseen text. Reordering the members of CellStyle would silently change
    // what these lists mean.
    struct Row {
        const char* name;
        uint8_t attribute;
        ColourMode mode;
        CellStyle style;
    };
    // With 8 colours bold stands in for brightness, which could leave bright text in the colour of
    // its background. 0x6E would be 33 on 43, so 37 is expected instead, and 0x7F moves from 37 to
    // 36 on 47. 0x66 is not bright and keeps 33 on 43. In mono both colours stay 0 and some
    // backgrounds turn into reverse: 0x31 does, 0x1E does not.
    const Row rows[] = {
        {"yellow on blue", 0x1E, ColourMode::colours16, {93, 44, false, false, false, false, false}},
        {"blinking white on red", 0xCF, ColourMode::colours16, {97, 41, false, false, true, false, false}},
        {"8 colours: bright as bold", 0x1E, ColourMode::colours8, {33, 44, true, false, false, false, false}},
        {"8 colours: blink kept", 0xF0, ColourMode::colours8, {30, 47, false, false, true, false, false}},
        {"mono normal", 0x07, ColourMode::mono, {}},
        {"mono bright", 0x0F, ColourMode::mono, {0, 0, true, false, false, false, false}},
        {"mono underline", 0x01, ColourMode::mono, {0, 0, false, true, false, false, false}},
        {"mono bright underline", 0x09, ColourMode::mono, {0, 0, true, true, false, false, false}},
        {"mono reverse", 0x70, ColourMode::mono, {0, 0, false, false, false, true, false}},
        {"mono blinking reverse", 0xF0, ColourMode::mono, {0, 0, false, false, true, true, false}},
        {"mono blink", 0x87, ColourMode::mono, {0, 0, false, false, true, false, false}},
        {"mono black on black", 0x00, ColourMode::mono, {0, 0, false, false, false, false, true}},
        {"mono colour shows normal", 0x1E, ColourMode::mono, {0, 0, true, false, false, false, false}},
        {"8 colours: the cursor bar's yellow on brown",
         0x6E,
         ColourMode::colours8,
         {37, 43, true, false, false, false, false}},
        {"8 colours: white on grey", 0x7F, ColourMode::colours8, {36, 47, true, false, false, false, false}},
        {"8 colours: dark grey on black",
         0x08,
         ColourMode::colours8,
         {37, 40, true, false, false, false, false}},
        {"8 colours: brown on brown stays unseen",
         0x66,
         ColourMode::colours8,
         {33, 43, false, false, false, false, false}},
        {"mono: the cursor bar is reverse", 0x6E, ColourMode::mono, {0, 0, true, false, false, true, false}},
        {"mono: tagged files are bold", 0x1F, ColourMode::mono, {0, 0, true, false, false, false, false}},
        {"mono: the status line is reverse",
         0x31,
         ColourMode::mono,
         {0, 0, false, false, false, true, false}},
        {"mono: blue on black is underlined",
         0x09,
         ColourMode::mono,
         {0, 0, true, true, false, false, false}},
        {"mono: blue on grey is reverse, not underlined",
         0x71,
         ColourMode::mono,
         {0, 0, false, false, false, true, false}},
        {"mono: grey on grey unseen", 0x77, ColourMode::mono, {0, 0, false, false, false, false, true}},
    };
    for (const Row& row : rows) EXPECT_EQ(styleFor(row.attribute, row.mode), row.style) << row.name;
}

// appendSgr writes only the difference between two styles, as a single sequence. A null starting
// style means the terminal's state is unknown, hence the leading 0 that clears everything before
// the colours are set.
TEST(CellStyle, OneSgrBetweenStyles) {
    struct Row {
        const char* name;
        bool fromKnown;
        CellStyle from, to;
        std::string sgr;
    };
    const CellStyle grey{37, 40, false, false, false, false, false};
    const CellStyle yellowOnBlue{93, 44, false, false, false, false, false};
    const CellStyle blinkGrey{37, 40, false, false, true, false, false};
    // Blink is turned off with 25 because a full reset would also lose the colours. From reverse
    // to plain there is nothing to keep, so the four bytes of ESC [0m beat the five of ESC [27m.
    const Row rows[] = {
        {"unknown state resets first", false, {}, yellowOnBlue, "\x1b[0;93;44m"},
        {"both colours change", true, grey, yellowOnBlue, "\x1b[93;44m"},
        {"only blink changes", true, grey, blinkGrey, "\x1b[5m"},
        {"blink goes off", true, blinkGrey, grey, "\x1b[25m"},
        {"same style sends nothing", true, grey, grey, ""},
        {"back to plain: the reset is shorter",
         true,
         {0, 0, false, false, false, true, false},
         {},
         "\x1b[0m"},
        {"mono underline turns bright",
         true,
         {0, 0, false, true, false, false, false},
         {0, 0, true, true, false, false, false},
         "\x1b[1m"},
    };
    for (const Row& row : rows) {
        // appendSgr adds to what the string already holds, so each row starts with an empty one.
        std::string out;
        appendSgr(out, row.fromKnown ? &row.from : nullptr, row.to);
        EXPECT_EQ(out, row.sgr) << row.name;
    }
}

}  // namespace
}  // namespace kd
