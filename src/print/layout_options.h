// The layout options screen: the margins for normal and compressed print, the page length
// and the lines skipped at each page end, the four line-handling switches, and a reset to
// the defaults. The formatter applies the values to the next print job.
#pragma once

#include <cstdint>

#include "core/settings.h"

namespace kd {

// Shows the screen and handles it until Esc or the right button; the screen is restored.
void layoutOptions();

// The margin dialog for leftMargin and rightMargin, and the same on the compressed pair.
void editMargins();
void editCompressMargins();
// The dialog for pageLength and skipLines; printLines follows.
void editPageLength();
// Restores every value of the screen to its default.
void resetLayout();

// The limits the dialogs apply to what was entered.
constexpr uint16_t MAX_RIGHT_MARGIN = 32768;
constexpr uint16_t MAX_PAGE_FIGURE = 255;
constexpr uint16_t MIN_TEXT_WIDTH = 20;
// A right margin entered with a left margin: capped, and when not 0 at least left + 20.
uint16_t limitRightMargin(uint32_t entered, uint16_t left);

}  // namespace kd
