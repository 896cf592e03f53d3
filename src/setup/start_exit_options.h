// The two questions of Alt-U: whether the title screen pauses at start-up and whether the
// screen is cleared when the program ends.
#pragma once

namespace kd {

// Asks both questions, one key each: any key but N pauses at the title, only Y clears.
void askStartExitOptions();

}  // namespace kd
