// The browser's quick toggles of the set-up subsystem: line numbers (Ctrl-N and the
// status line's "#") and the mouse buttons (Ctrl-B).
#pragma once

namespace kd {

// Flips lineNumbers, redraws the status line and shows the new state for a moment.
void toggleLineNumbers();
// Flips mouseReversed and shows which way the buttons now work for a moment.
void toggleMouseButtons();

}  // namespace kd
