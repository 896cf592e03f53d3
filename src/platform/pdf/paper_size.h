// The paper a rendered printout is laid on: the CUPS destination's default media when it
// goes to CUPS, else the system's paper size (libpaper: PAPERSIZE, /etc/papersize), else Letter.
#pragma once

#include <string>

#include "platform/pdf/pdf_pages.h"

namespace kd::pdf {

// The system's paper size, Letter when none is set or it is unknown.
PaperSize systemPaperSize();

// The default media of a CUPS destination ("" for the default destination); false when
// the destination names none the program knows (or the program was built without libcups).
bool cupsDefaultMedia(const std::string& queue, PaperSize& paper);

}  // namespace kd::pdf
