// The headless console's clock and delays.
#include <gtest/gtest.h>

#include "platform/headless/headless_console.h"
#include "platform/headless/virtual_clock.h"

namespace kd {
namespace {

// Plain ints let the tables be written without casts, and failures print numbers where uint8_t
// values would print as characters.
struct Moment {
    int year, month, day, hour, minute, second, hundredths;
};

void setMoment(VirtualClock& clock, const Moment& m) {
    // In a helper, ASSERT_TRUE leaves only the helper, not the calling test. The weekday is given
    // as 0 because the clock works it out from the date.
    ASSERT_TRUE(clock.setDate({uint16_t(m.year), uint8_t(m.month), uint8_t(m.day), 0}));
    clock.setTime({uint8_t(m.hour), uint8_t(m.minute), uint8_t(m.second), uint8_t(m.hundredths)});
}

// Uses EXPECT for each field, so that a wrong carry shows every field it spoilt, with the name of
// the case beside it.
void expectMoment(VirtualClock& clock, const Moment& m, const char* name) {
    const CalendarDate d = clock.date();
    const TimeOfDay t = clock.time();
    EXPECT_EQ(d.year, m.year) << name;
    EXPECT_EQ(d.month, m.month) << name;
    EXPECT_EQ(d.day, m.day) << name;
    EXPECT_EQ(t.hour, m.hour) << name;
    EXPECT_EQ(t.minute, m.minute) << name;
    EXPECT_EQ(t.second, m.second) << name;
    EXPECT_EQ(t.hundredths, m.hundredths) << name;
}

TEST(VirtualClock, AdvanceCarriesThroughEveryField) {
    struct Case {
        const char* name;
        Moment from;
        int hundredths;
        Moment to;
    };
    // An hour is 360000 hundredths and a day 8640000. In the minute case, 59.95 seconds and 10
    // hundredths make 60.05, so the minute goes up and 5 hundredths remain. The year 2100 divides
    // by 100 but not by 400, so 28 February is followed by 1 March.
    const Case cases[] = {
        {"within a second", {2024, 6, 3, 10, 0, 0, 10}, 25, {2024, 6, 3, 10, 0, 0, 35}},
        {"into the next second", {2024, 6, 3, 10, 0, 0, 90}, 20, {2024, 6, 3, 10, 0, 1, 10}},
        {"across a minute", {2024, 6, 3, 10, 0, 59, 95}, 10, {2024, 6, 3, 10, 1, 0, 5}},
        {"across an hour", {2024, 6, 3, 10, 59, 59, 50}, 100, {2024, 6, 3, 11, 0, 0, 50}},
        {"across midnight", {2024, 6, 3, 23, 59, 59, 50}, 100, {2024, 6, 4, 0, 0, 0, 50}},
        {"into a leap day", {2024, 2, 28, 23, 59, 59, 99}, 1, {2024, 2, 29, 0, 0, 0, 0}},
        {"no leap day in 2100", {2100, 2, 28, 23, 0, 0, 0}, 360000, {2100, 3, 1, 0, 0, 0, 0}},
        {"into a new year", {1999, 12, 31, 23, 59, 59, 99}, 1, {2000, 1, 1, 0, 0, 0, 0}},
        {"several days", {2024, 6, 3, 12, 0, 0, 0}, 3 * 8640000 + 1, {2024, 6, 6, 12, 0, 0, 1}},
        {"nothing", {2024, 6, 3, 12, 0, 0, 0}, 0, {2024, 6, 3, 12, 0, 0, 0}},
        {"never backwards", {2024, 6, 3, 12, 0, 0, 0}, -500, {2024, 6, 3, 12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new clock for each case, so that no case starts from what another left behind.
        VirtualClock clock;
        setMoment(clock, c.from);
        clock.advance(c.hundredths);
        expectMoment(clock, c.to, c.name);
    }
}

TEST(VirtualClock, WeekdayFollowsTheDate) {
    VirtualClock clock;
    ASSERT_TRUE(clock.setDate({1980, 1, 1, 6}));  // the weekday given is not taken
    EXPECT_EQ(clock.date().weekday, 2);           // a Tuesday
    ASSERT_TRUE(clock.setDate({2024, 6, 3, 0}));
    EXPECT_EQ(clock.date().weekday, 1);  // a Monday
    // Six days on from Monday 3 June is Sunday 9 June, where the weekday count wraps from 6 to 0.
    clock.advance(6 * 8640000);
    EXPECT_EQ(clock.date().weekday, 0);  // the Sunday after
}

TEST(VirtualClock, ImpossibleDatesAndTimesAreRefused) {
    VirtualClock clock;
    // A valid date first, so that the checks after the refusals can show it was left unchanged.
    ASSERT_TRUE(clock.setDate({2023, 3, 1, 0}));
    // Three ways to be wrong: a leap day in a common year, a month past 12 and a day of zero.
    EXPECT_FALSE(clock.setDate({2023, 2, 29, 0}));
    EXPECT_FALSE(clock.setDate({2023, 13, 1, 0}));
    EXPECT_FALSE(clock.setDate({2023, 4, 0, 0}));
    EXPECT_EQ(clock.date().month, 3);
    EXPECT_EQ(clock.date().day, 1);
    // Unlike a bad date, a bad time is not refused: each field is brought down to its own highest
    // value.
    clock.setTime({25, 61, 70, 150});  // held at 23:59:59.99
    EXPECT_EQ(clock.hundredthsSinceMidnight(), HUNDREDTHS_PER_DAY - 1);
}

TEST(VirtualClock, StartsAtTheSameMomentEveryRun) {
    VirtualClock clock;
    // Other tests count on this start, such as those that expect 10 * 360000 hundredths plus the
    // time waited.
    expectMoment(clock, {2024, 6, 3, 10, 0, 0, 0}, "start");
}

TEST(HeadlessClock, DelayReturnsAtOnceWithTheClockMovedOn) {
    // No session drives this console, so nothing has to move the clock on from outside.
    HeadlessConsole console;
    console.clock().setTime({10, 0, 0, 0});
    console.delay(500);  // five seconds
    const TimeOfDay t = console.timeOfDay();
    EXPECT_EQ(t.second, 5);
    EXPECT_EQ(t.hundredths, 0);
    EXPECT_EQ(console.clock().hundredthsSinceMidnight(), 10 * 360000 + 500);
}

TEST(HeadlessClock, DelayAcrossMidnightMovesTheDate) {
    HeadlessConsole console;
    ASSERT_TRUE(console.clock().setDate({2024, 12, 31, 0}));
    // Five hundredths before the new year; the delay of ten ends five hundredths after it, at
    // 00:00:00.05 on 1 January.
    console.clock().setTime({23, 59, 59, 95});
    console.delay(10);
    EXPECT_EQ(console.date().year, 2025);
    EXPECT_EQ(console.date().month, 1);
    EXPECT_EQ(console.date().day, 1);
    EXPECT_EQ(console.timeOfDay().hour, 0);
    EXPECT_EQ(console.timeOfDay().hundredths, 5);
}

TEST(HeadlessClock, TonesAreRecordedAndTakeTheirTime) {
    HeadlessConsole console;
    console.clock().setTime({10, 0, 0, 0});
    console.tone(353, 10);
    console.tone(176, 10);
    const std::vector<HeadlessTone> expected = {{353, 10}, {176, 10}};
    EXPECT_EQ(console.tones(), expected);
    // Each tone lasts 10 hundredths and moves the clock by as much, so two of them make 20.
    EXPECT_EQ(console.timeOfDay().hundredths, 20);
    console.clearTones();
    EXPECT_TRUE(console.tones().empty());
}

TEST(HeadlessClock, IdleWithATimeLimitAndNoHarnessLetsTheTimeRunOut) {
    HeadlessConsole console;
    console.clock().setTime({10, 0, 0, 0});
    console.idle(250);  // 25 hundredths
    EXPECT_EQ(console.timeOfDay().hundredths, 25);
    // One millisecond is a tenth of a hundredth. Rounded down, it would leave the clock still, and
    // a loop waiting for a short time to pass would never get there.
    console.idle(1);  // rounded up: the limit has passed when idle returns
    EXPECT_EQ(console.timeOfDay().hundredths, 26);
}

}  // namespace
}  // namespace kd
