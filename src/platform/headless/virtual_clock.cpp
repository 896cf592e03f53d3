/*
 * Holds the date as a day count and the time as hundredths since midnight, turning them into
 * calendar and clock fields when asked. Each setter replaces one of the two numbers and leaves the
 * other alone. Only advance carries from the time into the day.
 */
#include "platform/headless/virtual_clock.h"

#include <algorithm>
#include <chrono>

namespace kd {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// The clock starts at a fixed moment so that every run sees the same date: Monday
// 3 June 2024, 10:00:00.00.
constexpr CalendarDate START_DATE{2024, 6, 3, 1};
constexpr int64_t START_TIME = 10LL * 60 * 60 * 100;

}  // namespace

VirtualClock::VirtualClock() : hundredths_(START_TIME) { setDate(START_DATE); }

TimeOfDay VirtualClock::time() const {
    const int64_t seconds = hundredths_ / 100;
    // 3,661,234 hundredths are 36,612 seconds and 34 over, which gives 10:10:12.34.
    return {static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60),
            static_cast<uint8_t>(seconds % 60), static_cast<uint8_t>(hundredths_ % 100)};
}

CalendarDate VirtualClock::date() const {
    const sys_days day{days{day_}};
    const year_month_day ymd{day};
    const std::chrono::weekday weekday{day};
    return {static_cast<uint16_t>(static_cast<int>(ymd.year())),
            static_cast<uint8_t>(static_cast<unsigned>(ymd.month())),
            static_cast<uint8_t>(static_cast<unsigned>(ymd.day())),
            static_cast<uint8_t>(weekday.c_encoding())};
}

void VirtualClock::setTime(TimeOfDay time) {
    const int64_t hour = std::min<int>(time.hour, 23);
    const int64_t minute = std::min<int>(time.minute, 59);
    const int64_t second = std::min<int>(time.second, 59);
    const int64_t hundredths = std::min<int>(time.hundredths, 99);
    hundredths_ = ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

bool VirtualClock::setDate(CalendarDate date) {
    const year_month_day ymd{std::chrono::year{date.year}, std::chrono::month{date.month},
                             std::chrono::day{date.day}};
    // The conversion below would turn 31 February into a day in March without complaint, so the
    // check comes first and a refused date leaves day_ as it was.
    if (!ymd.ok()) return false;
    day_ = sys_days{ymd}.time_since_epoch().count();
    return true;
}

void VirtualClock::advance(int64_t hundredths) {
    if (hundredths <= 0) return;
    const int64_t total = hundredths_ + hundredths;
    // Two hundredths after 23:59:59.99 the total is 8,640,001: one day is carried and 1 hundredth
    // stays.
    day_ += total / HUNDREDTHS_PER_DAY;
    hundredths_ = total % HUNDREDTHS_PER_DAY;
}

}  // namespace kd
