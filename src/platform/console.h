// The console: the PC's text screen, keyboard, mouse driver, clock and speaker, as the
// program sees them. One interface, two backends: the terminal for the program and the
// headless one for tests. Program code writes cells into video() directly; the backend
// shows them whenever the program waits (idle, the key and mouse polls, delays).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/mouse_driver.h"

namespace kd {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;
constexpr int VIDEO_BYTES = SCREEN_ROWS * SCREEN_COLUMNS * 2;

constexpr uint16_t VIDEO_SEGMENT_COLOUR = 0xB800;
constexpr uint16_t VIDEO_SEGMENT_MONO = 0xB000;

enum class DisplayType { colour, monochrome };
enum class CursorShape { hidden, underline };

struct TimeOfDay {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

struct CalendarDate {
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t weekday = 2;  // 0 = Sunday; 1 January 1980 was a Tuesday
};

class Console {
public:
    virtual ~Console() = default;

    // Video memory: 80 x 25 cells of (code page 437 character, attribute), row 0 first.
    uint8_t* video() { return video_; }
    const uint8_t* video() const { return video_; }
    uint8_t cellChar(int row, int column) const { return video_[(row * SCREEN_COLUMNS + column) * 2]; }
    uint8_t cellAttr(int row, int column) const { return video_[(row * SCREEN_COLUMNS + column) * 2 + 1]; }

    // Hardware cursor.
    void setCursor(int row, int column) { cursorRow_ = row, cursorColumn_ = column; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }
    CursorShape cursorShape() const { return cursorShape_; }

    virtual DisplayType displayType() const = 0;
    uint16_t videoSegment() const {
        return displayType() == DisplayType::monochrome ? VIDEO_SEGMENT_MONO : VIDEO_SEGMENT_COLOUR;
    }

    // Keyboard: BIOS key words, character code in the low byte, scan code in the high byte.
    uint16_t readKey();  // waits for a key
    bool keyWaiting();   // never waits
    void pushKey(uint16_t key) { keys_.push_back(key); }
    // The BIOS shift and lock flags word; changing it has no effect on the terminal.
    uint16_t& shiftFlags() { return shiftFlags_; }

    MouseDriver& mouse() { return mouse_; }

    // Clock: local date and time of day in hundredths.
    virtual TimeOfDay timeOfDay() = 0;
    virtual CalendarDate date() = 0;
    // Waits the given hundredths of a second, showing the screen first.
    virtual void delay(int hundredths) = 0;

    // The speaker: one tone of the given pitch and length.
    virtual void tone(int hertz, int hundredths) = 0;

    // Nothing to do until input arrives or timeoutMs passes (negative: no limit). Shows the
    // screen first. Every program loop that polls and waits calls this.
    virtual void idle(int timeoutMs) = 0;
    // As idle, but waits for new input even while keys are queued: the wait of a loop that
    // watches the mouse (a button's release), which a key typed meanwhile must not end.
    virtual void idleForMouse(int timeoutMs) = 0;
    // As idle, but also ends once the descriptor fd can be written to: the wait of a write
    // to a busy device, which keeps reading the keyboard.
    virtual void idleUntilWritable(int fd, int timeoutMs) = 0;

protected:
    // Takes any input the backend has ready without waiting, queueing keys and feeding the
    // mouse driver. Called by keyWaiting; a backend may rate-limit real checks.
    virtual void poll() = 0;

    uint8_t video_[VIDEO_BYTES] = {};
    std::deque<uint16_t> keys_;
    MouseDriver mouse_;

private:
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    CursorShape cursorShape_ = CursorShape::underline;
    uint16_t shiftFlags_ = 0;
};

// The console in use. Installing a new one replaces (and destroys) the old.
Console& console();
void installConsole(std::unique_ptr<Console> backend);
bool consoleInstalled();

}  // namespace kd
