/*
 * Checks the beeps, the delay and the keyboard flush against a console that records tones and
 * delay calls and keeps its own clock. Each test drives the code through that console and then
 * reads back what it recorded, so no real time passes and no sound is needed. SetUp() resets the
 * program state and installs the console; TearDown() removes it and restores the settings, since
 * sound can be switched off there.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/beep.h"
#include "core/settings.h"
#include "shell/program_state.h"
#include "support/clock_console.h"

namespace kd {
namespace {

class BeepDelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        clock = &test::installClockConsole();
    }
    void TearDown() override {
        installConsole(nullptr);
        resetSettings();
    }
    test::ClockConsole* clock = nullptr;
};

TEST_F(BeepDelayTest, ErrorBeepIsTheLowPairAndDoneBeepTheHighPair) {
    beep(BEEP_ERROR);
    ASSERT_EQ(clock->tones.size(), 2u);
    // Divisors 3376 and 6753 of the 1.19 MHz timer: about 353 Hz, then 177 Hz.
    EXPECT_NEAR(clock->tones[0].first, 353, 2);
    EXPECT_NEAR(clock->tones[1].first, 177, 2);
    EXPECT_EQ(clock->tones[0].second, 10);
    EXPECT_EQ(clock->tones[1].second, 10);

    clock->tones.clear();
    beep(BEEP_DONE);
    ASSERT_EQ(clock->tones.size(), 2u);
    EXPECT_NEAR(clock->tones[0].first, 472, 2);
    EXPECT_NEAR(clock->tones[1].first, 235, 2);
}

// Any value but 0 means off, not just 1, so a damaged settings byte still silences the beeps.
TEST_F(BeepDelayTest, SoundOffSilencesEveryBeepWhateverItsValue) {
    for (uint8_t off : {uint8_t(1), uint8_t(2), uint8_t(0xFF)}) {
        settings.soundOff = off;
        beep(BEEP_ERROR);
        beep(BEEP_DONE);
        beep(BeepKind(7));
        EXPECT_TRUE(clock->tones.empty()) << "soundOff " << int(off);
        EXPECT_EQ(clock->now(), 0) << "a silent beep takes no time";
    }
    settings.soundOff = 0;
    beep(BeepKind(7));
    EXPECT_EQ(clock->tones.size(), 2u) << "any other kind sounds as the done beep";
}

struct DelayCase {
    const char* name;
    int hour, minute, second, hundredths;
    int wait;
};

// Times and waits are in hundredths of a second.
class DelayAcrossBoundaries : public BeepDelayTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayAcrossBoundaries, WaitsTheFullLength) {
    const DelayCase& c = GetParam();
    clock->setTime(c.hour, c.minute, c.second, c.hundredths);
    const int start = clock->now();
    delayHundredths(c.wait);
    const int day = 24 * 60 * 60 * 100;
    // Adding a day before the remainder handles the wrap at midnight: from 8639995 a wait of 90
    // ends at 85, and 85 - 8639995 + 8640000 is 90.
    const int elapsed = (clock->now() - start + day) % day;
    EXPECT_EQ(elapsed, c.wait);
}

INSTANTIATE_TEST_SUITE_P(Clock, DelayAcrossBoundaries,
                         ::testing::Values(DelayCase{"InsideASecond", 10, 0, 0, 10, 50},
                                           DelayCase{"AcrossAMinute", 10, 14, 59, 95, 20},
                                           DelayCase{"AcrossAnHour", 10, 59, 59, 90, 255},
                                           DelayCase{"AcrossMidnight", 23, 59, 59, 95, 90},
                                           DelayCase{"Zero", 12, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeepDelayTest, DelayWithAStoppedClockEndsAfterItsReadings) {
    clock->frozen = true;
    delayHundredths(50);
    // The wait gives up after a bounded number of readings, so a clock that never moves cannot
    // hang the program.
    EXPECT_LE(clock->clockReadings, 32768 + 1);
    EXPECT_GT(clock->clockReadings, 1);
    // Every reading but the last hands the rest of the wait to the console, never spins.
    EXPECT_EQ(int(clock->delayCalls.size()), clock->clockReadings - 1);
}

// One flush takes 120 of the 130 keys and leaves 10, so a key source that never runs dry cannot
// hold it for ever.
TEST_F(BeepDelayTest, FlushDiscardsAtMostOneHundredAndTwentyKeys) {
    for (int i = 0; i < 130; ++i) clock->pushKey(uint16_t(0x1E61));
    flushKeyboard();
    int left = 0;
    while (clock->keyWaiting()) {
        clock->readKey();
        ++left;
    }
    EXPECT_EQ(left, 10);
    flushKeyboard();  // nothing pending: returns at once
    EXPECT_FALSE(clock->keyWaiting());
}

}  // namespace
}  // namespace kd
