// How a PC text attribute shows on a terminal: the colour mode guessed from the
// environment, the style of one attribute in that mode, and the SGR sequence between styles.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// colours16: 16 foregrounds, 8 backgrounds; colours8: a bright foreground shows as bold;
// mono: the monochrome adapter's normal, bright, underline, reverse and blink.
enum class ColourMode { colours16, colours8, mono };

// The mode for these environment values (each may be null): KORDCOLORS (16, 8 or mono)
// wins, then NO_COLOR (mono), then the guess from TERM and COLORTERM.
ColourMode colourModeFor(const char* term, const char* colorTerm, const char* kordColors,
                         const char* noColor);
ColourMode colourModeFromEnvironment();

// The terminal's rendering of one attribute. fg and bg are SGR colour codes (0: the
// terminal's default, as in mono).
struct CellStyle {
    uint8_t fg = 0;
    uint8_t bg = 0;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    // The monochrome adapter shows black on black as nothing at all.
    bool invisible = false;

    bool operator==(const CellStyle&) const = default;
};

// The ANSI colour number (0-7) of an IBM colour number (0-7): IBM 1 is blue, ANSI 4.
constexpr int ansiColour(int ibm) { return ((ibm & 1) << 2) | (ibm & 2) | ((ibm & 4) >> 2); }

CellStyle styleFor(uint8_t attribute, ColourMode mode);

// Appends one SGR sequence that takes the terminal from style `from` to `to`; with no
// `from` (the terminal's state is unknown) it resets first. Nothing when they are equal.
void appendSgr(std::string& out, const CellStyle* from, const CellStyle& to);

}  // namespace kd
