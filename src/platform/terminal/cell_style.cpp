#include "platform/terminal/cell_style.h"

#include <cstdlib>
#include <string_view>

namespace kd {
namespace {

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The guess from TERM and COLORTERM: terminals named for fewer than 8 colours are
// monochrome, the bare xterm and screen names promise 8, everything else 16.
ColourMode guessFromTerm(const char* termValue, const char* colorTerm) {
    if (isSet(colorTerm)) return ColourMode::colours16;
    const std::string_view term = isSet(termValue) ? termValue : "";
    if (term.empty() || term == "dumb" || startsWith(term, "vt") || term.ends_with("-m") ||
        term.ends_with("-mono"))
        return ColourMode::mono;
    if (term.find("256") != std::string_view::npos || term.find("16color") != std::string_view::npos ||
        term.find("direct") != std::string_view::npos || term.find("truecolor") != std::string_view::npos)
        return ColourMode::colours16;
    if (term == "xterm" || term == "screen" || startsWith(term, "screen.") || term == "xterm-color")
        return ColourMode::colours8;
    return ColourMode::colours16;
}

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// With 8 colours a bright foreground shows as bold of its base colour, which on a
// background of that base colour cannot be read: it takes the IBM colour nearest to the
// bright one among the other seven (of the VGA palette; dark grey takes grey).
constexpr int NEAREST_OTHER_COLOUR[8] = {7, 3, 3, 7, 6, 7, 7, 3};

// A monochrome display shows a lit background (anything but black and blue) as reverse
// video, as it shows 0x70.
bool litBackground(int back) { return back != 0 && back != 1; }

// The parameters that set a style from the terminal's reset state.
std::string fullParameters(const CellStyle& s) {
    std::string p = "0";
    if (s.bold) p += ";1";
    if (s.underline) p += ";4";
    if (s.blink) p += ";5";
    if (s.reverse) p += ";7";
    if (s.fg) p += ";", appendNumber(p, s.fg);
    if (s.bg) p += ";", appendNumber(p, s.bg);
    return p;
}

// The parameters that change only what differs, or empty when that cannot be done
// (a colour going back to the terminal's default).
std::string changedParameters(const CellStyle& from, const CellStyle& to) {
    std::string p;
    auto add = [&p](int n) {
        if (!p.empty()) p += ';';
        appendNumber(p, n);
    };
    if (from.bold != to.bold) add(to.bold ? 1 : 22);
    if (from.underline != to.underline) add(to.underline ? 4 : 24);
    if (from.blink != to.blink) add(to.blink ? 5 : 25);
    if (from.reverse != to.reverse) add(to.reverse ? 7 : 27);
    if (from.fg != to.fg) add(to.fg ? to.fg : 39);
    if (from.bg != to.bg) add(to.bg ? to.bg : 49);
    return p;
}

}  // namespace

ColourMode colourModeFor(const char* term, const char* colorTerm, const char* kordColors,
                         const char* noColor) {
    if (isSet(kordColors)) {
        const std::string_view choice = kordColors;
        if (choice == "16") return ColourMode::colours16;
        if (choice == "8") return ColourMode::colours8;
        if (choice == "mono") return ColourMode::mono;
    }
    if (isSet(noColor)) return ColourMode::mono;
    return guessFromTerm(term, colorTerm);
}

ColourMode colourModeFromEnvironment() {
    return colourModeFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("KORDCOLORS"),
                         std::getenv("NO_COLOR"));
}

CellStyle styleFor(uint8_t attribute, ColourMode mode) {
    CellStyle s;
    const int fore = attribute & 0x07;
    const int back = (attribute >> 4) & 0x07;
    const bool bright = attribute & 0x08;
    s.blink = attribute & 0x80;
    switch (mode) {
        case ColourMode::colours16:
            s.fg = static_cast<uint8_t>((bright ? 90 : 30) + ansiColour(fore));
            s.bg = static_cast<uint8_t>(40 + ansiColour(back));
            break;
        case ColourMode::colours8:
            s.fg = static_cast<uint8_t>(
                30 + ansiColour(bright && fore == back ? NEAREST_OTHER_COLOUR[fore] : fore));
            s.bg = static_cast<uint8_t>(40 + ansiColour(back));
            s.bold = bright;
            break;
        case ColourMode::mono:
            if (fore == back && !bright) {
                s.invisible = true;
                s.blink = false;
            } else if (litBackground(back)) {
                s.reverse = true;
            } else {
                s.underline = fore == 1 && back == 0;
            }
            s.bold = bright && !s.invisible;
            break;
    }
    return s;
}

void appendSgr(std::string& out, const CellStyle* from, const CellStyle& to) {
    // An invisible cell is drawn as a blank in the plain style: that flag needs no SGR.
    CellStyle target = to;
    target.invisible = false;
    CellStyle current = from ? *from : CellStyle{};
    current.invisible = false;
    if (from && current == target) return;
    std::string parameters = fullParameters(target);
    if (from) {
        std::string changed = changedParameters(current, target);
        if (changed.size() < parameters.size()) parameters = std::move(changed);
    }
    out += "\x1b[";
    out += parameters;
    out += 'm';
}

}  // namespace kd
