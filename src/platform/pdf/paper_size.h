// The paper a rendered printout is laid on: the CUPS destination's default media when it
// goes to CUPS, else the system's paper size (libpaper: PAPERSIZE, /etc/papersize), else Letter.
#pragma once

#include "platform/pdf/pdf_pages.h"

namespace kd::pdf {

// The system's paper size, Letter when none is set or it is unknown.
PaperSize systemPaperSize();

}  // namespace kd::pdf
