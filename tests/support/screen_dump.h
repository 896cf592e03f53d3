// The screen as text, for test expectations and failure messages.
#pragma once

#include <string>

#include "platform/console.h"

namespace kd::test {

// len cells of a row from column (clipped to the screen) as UTF-8, each character byte as
// its code page 437 glyph; a 0 byte reads as a space, as the screen shows it.
std::string cellText(const Console& console, int row, int column, int len);

// The 25 rows as text between bars, then each row's attributes as runs
// ("07:0-9 70:10-79"), then the cursor and the mouse pointer.
std::string screenDump(Console& console);

}  // namespace kd::test
