#include "core/beep.h"

#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace kd {
namespace {

constexpr int BEEP_TONE_HUNDREDTHS = 10;
constexpr int HUNDREDTHS_PER_DAY = 24 * 60 * 60 * 100;
// The clock is read at most this often in one delay, whatever it answers.
constexpr int DELAY_MAX_READINGS = 32768;
constexpr int FLUSH_MAX_KEYS = 120;

// The interval timer's input clock divided by the note's N gives the divisor; the tone is
// the timer's rate over that divisor.
constexpr int TIMER_HERTZ = 1193182;
constexpr int TIMER_NOTE_CLOCK = 1323648;

constexpr int noteHertz(int note) { return TIMER_HERTZ / (TIMER_NOTE_CLOCK / note); }

int hundredthsOfDay(const TimeOfDay& t) {
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

// The console holds the tone for its length before it returns.
void playTone(int hertz) { console().tone(hertz, BEEP_TONE_HUNDREDTHS); }

}  // namespace

void beep(BeepKind kind) {
    // A command-line run has no console to sound.
    if (settings.soundOff != 0 || !consoleInstalled()) return;
    if (kind == BEEP_ERROR) {
        playTone(noteHertz(392));
        playTone(noteHertz(196));
    } else {
        playTone(noteHertz(523));
        playTone(noteHertz(261));
    }
}

// The wait counts the hundredths gone by since it began, across minutes, hours and
// midnight, and lets the console wait out what is left between readings.
void delayHundredths(int n) {
    if (n <= 0) return;
    const int start = clockHundredths();
    for (int reading = 0; reading < DELAY_MAX_READINGS; ++reading) {
        const int elapsed = hundredthsSince(start);
        if (elapsed >= n) return;
        console().delay(n - elapsed);
    }
}

int clockHundredths() { return hundredthsOfDay(dos::dosTime()); }

int hundredthsSince(int start) {
    return (clockHundredths() - start + HUNDREDTHS_PER_DAY) % HUNDREDTHS_PER_DAY;
}

void flushKeyboard() {
    Console& display = console();
    for (int i = 0; i < FLUSH_MAX_KEYS && display.keyWaiting(); ++i) display.readKey();
}

}  // namespace kd
