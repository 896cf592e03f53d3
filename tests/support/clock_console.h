// A console for unit tests below the screens: a clock that the test sets and that every wait
// moves on, a record of the tones played, and a keyboard queue. It has no display.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace kd::test {

// Thrown when the program waits for input that no test will give.
struct WaitedForInput : std::runtime_error {
    WaitedForInput() : std::runtime_error("the program waited for input") {}
};

class ClockConsole : public Console {
public:
    explicit ClockConsole(DisplayType type = DisplayType::colour) : type_(type) {}

    DisplayType displayType() const override { return type_; }

    TimeOfDay timeOfDay() override {
        ++clockReadings;
        return fromHundredths(now_);
    }
    CalendarDate date() override { return CalendarDate{2026, 12, 20, 0}; }

    void delay(int hundredths) override {
        delayCalls.push_back(hundredths);
        if (!frozen) advance(hundredths);
    }
    // As a real speaker: the tone has played when the call returns.
    void tone(int hertz, int hundredths) override {
        tones.emplace_back(hertz, hundredths);
        advance(hundredths);
    }
    void idle(int timeoutMs) override {
        if (timeoutMs < 0) throw WaitedForInput();
        if (!frozen) advance((timeoutMs + 9) / 10);
    }
    void idleForMouse(int timeoutMs) override { idle(timeoutMs); }
    void idleUntilWritable(int, int timeoutMs) override { idle(timeoutMs); }

    // Sets the time of day.
    void setTime(int hour, int minute, int second, int hundredths) {
        now_ = ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
    }
    // Hundredths since midnight.
    int now() const { return now_; }
    void advance(int hundredths) { now_ = (now_ + hundredths) % DAY; }

    std::vector<std::pair<int, int>> tones;  // (hertz, hundredths)
    std::vector<int> delayCalls;
    int clockReadings = 0;
    bool frozen = false;  // a clock that never moves

protected:
    // A key typed while the program looks for one: the screen is kept as it stood then.
    void poll() override {
        if (typedLater.empty()) return;
        screenAtKey.assign(video_, video_ + VIDEO_BYTES);
        keys_.push_back(typedLater.front());
        typedLater.erase(typedLater.begin());
    }

public:
    std::vector<uint16_t> typedLater;
    std::vector<uint8_t> screenAtKey;

private:
    static constexpr int DAY = 24 * 60 * 60 * 100;

    static TimeOfDay fromHundredths(int t) {
        TimeOfDay time;
        time.hundredths = uint8_t(t % 100);
        time.second = uint8_t(t / 100 % 60);
        time.minute = uint8_t(t / 6000 % 60);
        time.hour = uint8_t(t / 360000);
        return time;
    }

    DisplayType type_;
    int now_ = 0;
};

// A fresh ClockConsole installed as the program's console.
inline ClockConsole& installClockConsole() {
    auto owned = std::make_unique<ClockConsole>();
    ClockConsole& clock = *owned;
    installConsole(std::move(owned));
    return clock;
}

}  // namespace kd::test
