// The message boxes over the top of the main screen, for the screens that copy, move and
// print files.
#pragma once

namespace kd {

// " DISK FULL! Save not complete." after a copy or move that ran out of room: error beep,
// a short pause, then a key or a click closes it.
void showDiskFullNotice();

// " Printer not ready. Press a key" in black on red after a print run that could not
// reach its device; error beep, then a key or a click closes it.
void showPrinterNotReady();

}  // namespace kd
