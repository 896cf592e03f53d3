// Keys by name, as scripts and tests write them: "a", "A", "Enter", "Esc", "F10", "Alt-A",
// "Ctrl-X", "PgDn", "Shift-Tab", "Space", "é" ... turned into BIOS key words (US layout).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kd {

// The key word for a key name: an optional chain of "Shift-", "Ctrl-" and "Alt-" (any
// case, in any order) before a named key (Enter, Esc, Tab, Backspace, Space, Up, Down,
// Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1-F12; any case) or one character (a
// printable ASCII character, or a UTF-8 character that exists in code page 437). Nothing
// for a name the PC keyboard has no word for.
std::optional<uint16_t> keyWordByName(std::string_view name);

}  // namespace kd
