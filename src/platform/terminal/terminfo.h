// The few capabilities of a terminal's terminfo entry that the renderer uses: its
// line-drawing set and how to switch to it and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kd {

// A terminal's line-drawing (alternate) character set, as terminfo describes it.
struct LineDrawingSet {
    std::string pairs;   // acsc: each VT100 line-drawing character, then the terminal's own
    std::string enter;   // smacs: switch to the set
    std::string leave;   // rmacs: switch back
    std::string enable;  // enacs: sent once before the set is first used (often empty)

    // The terminal's character for a VT100 line-drawing character ('q' is the horizontal
    // line), or 0 when the set has none.
    char character(char vt100) const;
    bool present() const { return !pairs.empty() && !enter.empty() && !leave.empty(); }
};

// The line-drawing set of a compiled terminfo entry (the file's bytes), or nothing when the
// bytes are not one.
std::optional<LineDrawingSet> parseTerminfo(std::string_view bytes);

// The compiled entry of a terminal type as the terminfo search finds it: $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS, then /etc/terminfo, /lib/terminfo and /usr/share/terminfo.
// Nothing when there is none or the name cannot be a file's.
std::optional<std::string> readTerminfoEntry(std::string_view term);

// The line-drawing set of the terminal TERM names; empty when it has none or is unknown.
LineDrawingSet lineDrawingSetFor(const char* term);

}  // namespace kd
