// The DEFAULT SETTINGS screen: the standing options on one panel, each picked by its
// highlighted letter (typed, or clicked), flipped in place or opening its own screen.
#pragma once

#include <cstdint>

namespace kd {

// newCopyDate while the caution box that follows N waits for its answer.
constexpr uint8_t NEW_COPY_DATE_PENDING = 2;

// What the caller of the settings screen does when it has closed.
enum class SettingsLeft {
    keepMenu,   // the Set pull-down stays open
    redrawAll,  // the colour screen was opened: the pull-down closes and the screen is redrawn
};

// Runs the screen until Esc, the right button or a click on the "Esc" of its title line.
SettingsLeft defaultSettingsScreen();

// Redraws every value of the screen and the browser's status line; with newCopyDate
// pending, asks the caution box's question.
void drawSettingsValues();
// The box figure at rows 9-13, columns 44-48, in IBM or the user's characters.
void drawBoxSample();
// The N item: off at once when on; otherwise on after the caution box, unless its answer
// is N or the right button.
void toggleNewCopyDate();

}  // namespace kd
