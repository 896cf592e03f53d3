// The printer-code editor: each slot of printerCodes typed in as decimal codes.
#pragma once

#include "core/settings.h"

namespace kd {

// At most nine codes a slot; the editor ends the list itself after the ninth.
constexpr int MAX_CODES_PER_SLOT = 9;

// The editor's screen: the seven slots with their current codes; a slot's letter opens its
// entry window, Esc or the right button leaves.
void editPrinterCodes();

// The entry window for one slot, with its top row at top: codes typed one by one until a
// blank entry, the ninth code, or Esc.
void editCodeSlot(PrinterCodeSlot slot, const char* label, int top);

}  // namespace kd
