// The paper a rendered printout is laid on: the CUPS destination's default media when it
// goes to CUPS, else the system's paper size (libpaper: PAPERSIZE, /etc/papersize), else Letter.
#pragma once

#include <string>

#include "platform/pdf/pdf_pages.h"

namespace kd::pdf {

// True when the system's paper size can be asked (libpaper loads, in a build with it);
// otherwise false with the reason.
bool systemPaperAvailable(std::string& whyNot);

// The system's paper size, Letter when none is set or it is unknown.
PaperSize systemPaperSize();

}  // namespace kd::pdf
