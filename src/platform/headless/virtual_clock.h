// The headless console's clock: a date and a time of day in hundredths that move only
// when told to, so that tests never wait for real time.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace kd {

constexpr int64_t HUNDREDTHS_PER_DAY = 24LL * 60 * 60 * 100;

class VirtualClock {
public:
    VirtualClock();

    TimeOfDay time() const;
    CalendarDate date() const;  // weekday filled in

    // Sets the time of day; fields out of range are held at their largest value.
    void setTime(TimeOfDay time);
    // Sets the date (the weekday given is ignored; it follows from the date). An impossible
    // date (31 February) is left unchanged and reported as false.
    bool setDate(CalendarDate date);

    // Moves the clock on, carrying into the date at midnight. Negative counts do nothing.
    void advance(int64_t hundredths);

    // Hundredths since midnight, for comparisons in tests.
    int64_t hundredthsSinceMidnight() const { return hundredths_; }
    // Hundredths since the start of 1970, for measuring spans across midnight.
    int64_t totalHundredths() const { return day_ * HUNDREDTHS_PER_DAY + hundredths_; }

private:
    int64_t day_ = 0;         // days since 1 January 1970
    int64_t hundredths_ = 0;  // 0 .. HUNDREDTHS_PER_DAY - 1
};

}  // namespace kd
