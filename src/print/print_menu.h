// The Print pull-down: printing, redirection, the header, the print mode, the preview, a
// form feed, box graphics, the layout options and the four pitch switches, with the
// output device, the switches and the filter shown in its frame.
#pragma once

#include "screen/menu_table.h"

namespace kd {

enum class PrintMenuResult { none, print, redirect };

// Opens the pull-down, runs it and closes it; exit tells a neighbour to open.
struct PrintMenuOutcome {
    PrintMenuResult result = PrintMenuResult::none;
    PullDownExit exit = PullDownExit::none;
};
PrintMenuOutcome printMenu();

// The menu as the command loop runs it: the pull-down, then the print run or the
// redirect it chose.
MenuOutcome runPrintMenu();

// The pitch switches: pica, near-letter-quality and compress exclude one another;
// special is independent.
void togglePica();
void toggleNlq();
void toggleCompress();
void toggleSpecial();

}  // namespace kd
