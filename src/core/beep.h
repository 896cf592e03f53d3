// The program's small shared waits and signals: the two beeps, the delay in hundredths of
// a second, and the flushing of pending keystrokes.
#pragma once

#include <cstdint>

namespace kd {

enum BeepKind : uint8_t {
    BEEP_DONE = 1,
    BEEP_ERROR = 2,
};

// Plays the two-tone signal of kind, or nothing when soundOff is set.
void beep(BeepKind kind);

// Waits n hundredths of a second (0..255) by the time of day.
void delayHundredths(int n);

// The time of day in hundredths (the console's clock; the host's when there is none), and
// the hundredths gone by since such a reading (across midnight), for waits that end early
// on an event.
int clockHundredths();
int hundredthsSince(int start);

// Discards pending keystrokes, at most 120 of them.
void flushKeyboard();

}  // namespace kd
