// Terminal input to PC input: the bytes a terminal sends (the xterm family's CSI and SS3
// sequences, the Linux console's, ESC plus a byte for Alt, text in UTF-8 or the locale's
// bytes, SGR mouse reports)
// decoded into BIOS key words and mouse events. Pure: bytes in, events out, no clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse_driver.h"

namespace kd {

enum class MouseAction { press, release, move, wheelUp, wheelDown };

// One mouse report at a screen cell (row and column from 0).
struct MouseEvent {
    MouseAction action = MouseAction::move;
    int button = MOUSE_LEFT;  // for press and release
    int row = 0;
    int column = 0;
};

struct InputEvent {
    enum class Kind { key, mouse };
    Kind kind = Kind::key;
    uint16_t key = 0;
    MouseEvent mouse;
};

// What CSI 25~ to 34~ stand for: the Linux console sends them for Shift-F1 to Shift-F8,
// rxvt for Shift-F3 to Shift-F10 (its Shift-F1 and F2 are the F11 and F12 sequences).
enum class ShiftedFunctionKeys { linuxConsole, rxvt };

class InputDecoder {
public:
    explicit InputDecoder(ShiftedFunctionKeys shifted = ShiftedFunctionKeys::linuxConsole)
        : shifted_(shifted) {}
    // Text arrives in a locale of one byte a character rather than in UTF-8: each byte
    // above 0x7F is the character the table gives (0: none, dropped).
    void setTextBytes(const std::array<char32_t, 128>& highBytes) {
        highBytes_ = highBytes;
        singleByteText_ = true;
    }

    // A sequence longer than this is noise, not a key: it is dropped.
    static constexpr size_t LONGEST_SEQUENCE = 48;

    // Adds bytes read from the terminal.
    void feed(std::string_view bytes);
    // Decodes what is complete into events, in order. A trailing ESC or a sequence still
    // being received stays pending: more bytes may complete it.
    std::vector<InputEvent> take();
    // Whether bytes wait for the rest of a sequence (the caller's ESC wait is running).
    bool pending() const { return !buffer_.empty(); }
    size_t pendingBytes() const { return buffer_.size(); }
    // The wait ran out: a pending ESC is the Esc key, the bytes after it are typed keys.
    std::vector<InputEvent> expire();
    void reset() { buffer_.clear(); }

private:
    enum class Step { done, incomplete };
    Step decodeOne(std::string_view in, size_t& used, std::vector<InputEvent>& out) const;
    Step decodeEscape(std::string_view in, size_t& used, std::vector<InputEvent>& out) const;
    // `held` adds modifiers to the key's own: Alt when the sequence came behind one more ESC.
    Step decodeCsi(std::string_view in, size_t& used, std::vector<InputEvent>& out, unsigned held) const;
    Step decodeSs3(std::string_view in, size_t& used, std::vector<InputEvent>& out, unsigned held) const;
    Step decodeText(std::string_view in, size_t& used, std::vector<InputEvent>& out) const;

    ShiftedFunctionKeys shifted_;
    std::array<char32_t, 128> highBytes_{};
    bool singleByteText_ = false;
    std::string buffer_;
};

// Feeds one mouse event into the driver: the pointer moves to the cell (the driver holds
// it inside its limits), then the button goes down or up; a wheel notch only counts.
void applyMouseEvent(MouseDriver& driver, const MouseEvent& event);

}  // namespace kd
