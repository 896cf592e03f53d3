// The message boxes over the top of the main screen, for the screens that copy, move and
// print files.
#pragma once

#include <string_view>

namespace kd {

// " DISK FULL! Save not complete." after a copy or move that ran out of room: error beep,
// a short pause, then a key or a click closes it.
void showDiskFullNotice();

// " Printer not ready. Press a key" in black on red after a print run that could not
// reach its device; error beep, then a key or a click closes it. A cause (code page 437,
// the printer's own words) is shown on the line under it.
void showPrinterNotReady(std::string_view cause = {});

// " Job queued. Press a key" with the cause under it, after a run that was taken into a
// queue that holds its jobs; a key or a click closes it.
void showPrinterQueued(std::string_view cause);

}  // namespace kd
