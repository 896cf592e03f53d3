// What the set-up screens remember from one opening to the next for the rest of the run:
// where the settings screen's pointer was and which colour the colour screen edits.
#pragma once

#include <cstdint>

namespace kd {

// The colour the colour screen edits, in the order of its keys N, H, M, T, C.
enum class ColourKind : uint8_t { normal, highlight, mark, today, cursor };

struct SetupState {
    // The settings screen's pointer in driver units; at first row 12, column 40.
    int settingsPointerX = 40 * 8;
    int settingsPointerY = 12 * 8;
    ColourKind colourKind = ColourKind::normal;
};

SetupState& setupState();
// Puts the set-up screens' memory back to its start-up value.
void resetSetup();

}  // namespace kd
