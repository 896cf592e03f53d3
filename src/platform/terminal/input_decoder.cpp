#include "platform/terminal/input_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal/key_words.h"

namespace kd {
namespace {

constexpr char ESC = 0x1B;
constexpr size_t LONGEST_SEQUENCE = InputDecoder::LONGEST_SEQUENCE;

InputEvent keyEvent(uint16_t key) { return InputEvent{InputEvent::Kind::key, key, {}}; }

InputEvent mouseEvent(MouseAction action, int button, int row, int column) {
    return InputEvent{InputEvent::Kind::mouse, 0,
                      MouseEvent{action, button, std::max(row, 0), std::max(column, 0)}};
}

void pushKey(std::vector<InputEvent>& out, uint16_t key) {
    if (key != 0) out.push_back(keyEvent(key));
}

// The modifier bits of an xterm modifier parameter (1 + bits); 0 or absent means none.
unsigned modifiersOf(int parameter) {
    return parameter > 1 ? static_cast<unsigned>(parameter - 1) : MOD_NONE;
}

// CSI n ~ (and rxvt's n $, n ^, n @): the key the number stands for.
bool tildeKey(int number, SpecialKey& key) {
    switch (number) {
        case 1:
        case 7: key = SpecialKey::home; return true;
        case 2: key = SpecialKey::insert; return true;
        case 3: key = SpecialKey::del; return true;
        case 4:
        case 8: key = SpecialKey::end; return true;
        case 5: key = SpecialKey::pageUp; return true;
        case 6: key = SpecialKey::pageDown; return true;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: key = static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) + number - 11); return true;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: key = static_cast<SpecialKey>(static_cast<int>(SpecialKey::f6) + number - 17); return true;
        case 23: key = SpecialKey::f11; return true;
        case 24: key = SpecialKey::f12; return true;
        default: return false;
    }
}

// The shifted function key that CSI 25~ to 34~ stand for on this kind of terminal.
bool shiftedFunctionKey(int number, ShiftedFunctionKeys shifted, SpecialKey& key) {
    static constexpr int NUMBERS[8] = {25, 26, 28, 29, 31, 32, 33, 34};
    const int first = shifted == ShiftedFunctionKeys::rxvt ? 2 : 0;
    for (int n = 0; n < 8; ++n) {
        if (NUMBERS[n] != number) continue;
        key = static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) + first + n);
        return true;
    }
    return false;
}

// The final letter of CSI 1;m X or SS3 X: the key it stands for.
bool letterKey(char final, SpecialKey& key) {
    switch (final) {
        case 'A': key = SpecialKey::up; return true;
        case 'B': key = SpecialKey::down; return true;
        case 'C': key = SpecialKey::right; return true;
        case 'D': key = SpecialKey::left; return true;
        case 'H': key = SpecialKey::home; return true;
        case 'F': key = SpecialKey::end; return true;
        case 'E':
        case 'G': key = SpecialKey::centre; return true;
        case 'P': key = SpecialKey::f1; return true;
        case 'Q': key = SpecialKey::f2; return true;
        case 'R': key = SpecialKey::f3; return true;
        case 'S': key = SpecialKey::f4; return true;
        default: return false;
    }
}

// The PC scan code of a keypad key (SS3 j to y in application keypad mode).
uint16_t keypadWord(char final) {
    static constexpr uint8_t DIGIT_SCAN[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (final >= 'p' && final <= 'y')
        return static_cast<uint16_t>(DIGIT_SCAN[final - 'p'] << 8 | ('0' + final - 'p'));
    switch (final) {
        case 'j': return 0x372A;
        case 'k': return 0x4E2B;
        case 'l': return 0x332C;
        case 'm': return 0x4A2D;
        case 'n': return 0x532E;
        case 'o': return 0x352F;
        case 'M': return 0x1C0D;
        case 'X': return 0x0D3D;
        default: return 0;
    }
}

// A key reported by its character code with modifiers: xterm's CSI 27;m;code ~ and the
// CSI code;m u of the newer keyboard protocols.
uint16_t modifiedCharacterWord(int code, unsigned mods) {
    switch (code) {
        case 9: return specialKeyWord(SpecialKey::tab, mods);
        case 13: return specialKeyWord(SpecialKey::enter, mods);
        case 27: return specialKeyWord(SpecialKey::escape, mods);
        case 8:
        case 127: return specialKeyWord(SpecialKey::backspace, mods);
        default: break;
    }
    if (code < 0x20 || code > 0x7E) {
        const int byte = code > 0x7E ? unicodeToCp437(static_cast<char32_t>(code)) : -1;
        return byte > 0 ? static_cast<uint16_t>(byte) : 0;
    }
    const auto ascii = static_cast<uint8_t>(code);
    if (mods & MOD_ALT) return altKeyWord(ascii);
    const bool letter = (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z');
    if ((mods & MOD_CTRL) && letter) return asciiKeyWord(static_cast<uint8_t>(ascii & 0x1F));
    return asciiKeyWord(ascii);
}

// A notch of the wheel: button code 64 turns it away from the user, 65 towards.
InputEvent wheelEvent(int which, int row, int column) {
    return mouseEvent(which == 0 ? MouseAction::wheelUp : MouseAction::wheelDown, MOUSE_LEFT, row, column);
}

// An SGR mouse report, CSI < b ; x ; y M (press or motion) or m (release).
void decodeSgrMouse(const std::vector<int>& p, char final, std::vector<InputEvent>& out) {
    if (p.size() < 3) return;
    const int code = p[0];
    const int row = p[2] - 1;
    const int column = p[1] - 1;
    if (code & 128) return;  // the extra buttons mean nothing to the driver
    const int which = code & 3;
    if (code & 64) {
        if (final == 'M' && which <= 1) out.push_back(wheelEvent(which, row, column));
        return;
    }
    const int button = which == 0 ? MOUSE_LEFT : which == 2 ? MOUSE_RIGHT : -1;
    if (final == 'M' && !(code & 32) && button >= 0) {
        out.push_back(mouseEvent(MouseAction::press, button, row, column));
    } else if (final == 'm' && button >= 0) {
        out.push_back(mouseEvent(MouseAction::release, button, row, column));
    } else {
        out.push_back(mouseEvent(MouseAction::move, MOUSE_LEFT, row, column));
    }
}

// The old X10 report, CSI M b x y with each value plus 32 in one byte; a release names
// no button, so both go up.
void decodeX10Mouse(std::string_view report, std::vector<InputEvent>& out) {
    const int code = static_cast<uint8_t>(report[0]) - 32;
    const int column = static_cast<uint8_t>(report[1]) - 33;
    const int row = static_cast<uint8_t>(report[2]) - 33;
    if (code & 128) return;
    const int which = code & 3;
    if (code & 64) {
        if (which <= 1) out.push_back(wheelEvent(which, row, column));
        return;
    }
    if (code & 32) {
        out.push_back(mouseEvent(MouseAction::move, MOUSE_LEFT, row, column));
    } else if (which == 3) {
        out.push_back(mouseEvent(MouseAction::release, MOUSE_LEFT, row, column));
        out.push_back(mouseEvent(MouseAction::release, MOUSE_RIGHT, row, column));
    } else if (which == 1) {
        out.push_back(mouseEvent(MouseAction::move, MOUSE_LEFT, row, column));
    } else {
        out.push_back(mouseEvent(MouseAction::press, which == 0 ? MOUSE_LEFT : MOUSE_RIGHT, row, column));
    }
}

// The expected length of a UTF-8 sequence from its lead byte (1 for a byte that is none).
size_t utf8Length(uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes) { buffer_.append(bytes); }

std::vector<InputEvent> InputDecoder::take() {
    std::vector<InputEvent> out;
    std::string_view in(buffer_);
    size_t at = 0;
    while (at < in.size()) {
        size_t used = 0;
        if (decodeOne(in.substr(at), used, out) == Step::incomplete) break;
        at += used;
    }
    buffer_.erase(0, at);
    return out;
}

std::vector<InputEvent> InputDecoder::expire() {
    std::vector<InputEvent> out;
    while (!buffer_.empty()) {
        if (buffer_[0] != ESC) {
            buffer_.clear();  // the rest of a character that never came
            break;
        }
        // ESC and one byte that could have begun a sequence: Alt with that key.
        if (buffer_.size() == 2 && (buffer_[1] == '[' || buffer_[1] == 'O')) {
            pushKey(out, altKeyWord(static_cast<uint8_t>(buffer_[1])));
            buffer_.clear();
            break;
        }
        pushKey(out, specialKeyWord(SpecialKey::escape, MOD_NONE));
        buffer_.erase(0, 1);
        std::vector<InputEvent> rest = take();
        out.insert(out.end(), rest.begin(), rest.end());
    }
    return out;
}

InputDecoder::Step InputDecoder::decodeOne(std::string_view in, size_t& used,
                                           std::vector<InputEvent>& out) const {
    if (in[0] == ESC) return decodeEscape(in, used, out);
    return decodeText(in, used, out);
}

InputDecoder::Step InputDecoder::decodeEscape(std::string_view in, size_t& used,
                                              std::vector<InputEvent>& out) const {
    if (in.size() < 2) return Step::incomplete;
    const auto next = static_cast<uint8_t>(in[1]);
    if (next == '[') return decodeCsi(in, used, out, MOD_NONE);
    if (next == 'O') return decodeSs3(in, used, out, MOD_NONE);
    // rxvt and screen send Alt with a cursor or function key as ESC before its sequence.
    if (next == ESC && in.size() < 3) return Step::incomplete;
    if (next == ESC && (in[2] == '[' || in[2] == 'O')) {
        const std::string_view sequence = in.substr(1);
        const Step step =
            in[2] == '[' ? decodeCsi(sequence, used, out, MOD_ALT) : decodeSs3(sequence, used, out, MOD_ALT);
        if (step == Step::done) ++used;
        return step;
    }
    const uint16_t alt = next < 0x80 && next != ESC ? altKeyWord(next) : 0;
    if (alt != 0) {
        pushKey(out, alt);
        used = 2;
        return Step::done;
    }
    // No Alt word for it: an Esc, and the byte is typed on its own.
    pushKey(out, specialKeyWord(SpecialKey::escape, MOD_NONE));
    used = 1;
    return Step::done;
}

InputDecoder::Step InputDecoder::decodeCsi(std::string_view in, size_t& used, std::vector<InputEvent>& out,
                                           unsigned held) const {
    size_t i = 2;
    // The Linux console's F1-F5: CSI [ A to E.
    if (i < in.size() && in[i] == '[') {
        if (i + 1 >= in.size()) return Step::incomplete;
        const char letter = in[i + 1];
        if (letter >= 'A' && letter <= 'E')
            pushKey(out, specialKeyWord(
                             static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) + letter - 'A'), held));
        used = i + 2;
        return Step::done;
    }
    char marker = 0;
    if (i < in.size() && (in[i] == '<' || in[i] == '?' || in[i] == '>' || in[i] == '=')) marker = in[i++];
    std::vector<int> params;
    bool inNumber = false;
    for (;; ++i) {
        // The same bytes give the same keys however the reads split them: an overlong
        // sequence loses exactly its first LONGEST_SEQUENCE bytes.
        if (i >= LONGEST_SEQUENCE) {
            used = LONGEST_SEQUENCE;
            return Step::done;
        }
        if (i >= in.size()) return Step::incomplete;
        const char c = in[i];
        if (c >= '0' && c <= '9') {
            if (!inNumber) params.push_back(0), inNumber = true;
            params.back() = std::min(params.back() * 10 + (c - '0'), 100000);
        } else if (c == ';' || c == ':') {
            if (!inNumber) params.push_back(0);
            inNumber = false;
        } else {
            break;
        }
    }
    const char final = in[i];
    used = i + 1;
    const auto code = static_cast<uint8_t>(final);
    // rxvt ends its shifted keys with '$', elsewhere an intermediate byte.
    if ((code < 0x40 || code > 0x7E) && final != '$') {
        used = i;  // not a sequence after all: drop what came so far
        return Step::done;
    }
    const int first = params.empty() || params[0] == 0 ? 1 : params[0];
    const unsigned mods = (params.size() >= 2 ? modifiersOf(params[1]) : MOD_NONE) | held;
    if (marker == '<') {
        if (final == 'M' || final == 'm') decodeSgrMouse(params, final, out);
        return Step::done;
    }
    if (marker != 0) return Step::done;
    if (final == 'M' && params.empty()) {
        if (in.size() < used + 3) return Step::incomplete;
        decodeX10Mouse(in.substr(used, 3), out);
        used += 3;
        return Step::done;
    }
    SpecialKey key{};
    if (final == '~' && first == 27 && params.size() >= 3) {
        pushKey(out, modifiedCharacterWord(params[2], mods));
    } else if (final == 'u' && !params.empty()) {
        pushKey(out, modifiedCharacterWord(params[0], mods));
    } else if (final == '~' && tildeKey(first, key)) {
        pushKey(out, specialKeyWord(key, mods));
    } else if (final == '~' && shiftedFunctionKey(first, shifted_, key)) {
        pushKey(out, specialKeyWord(key, mods | MOD_SHIFT));
    } else if ((final == '$' || final == '^' || final == '@') && tildeKey(first, key)) {
        const unsigned rxvtMods = final == '$' ? MOD_SHIFT : final == '^' ? MOD_CTRL : MOD_CTRL | MOD_SHIFT;
        pushKey(out, specialKeyWord(key, rxvtMods | held));
    } else if (final == 'Z') {
        pushKey(out, specialKeyWord(SpecialKey::tab, MOD_SHIFT | held));
    } else if (final >= 'a' && final <= 'd') {  // rxvt's shifted arrows
        pushKey(out, specialKeyWord(static_cast<SpecialKey>(final - 'a'), MOD_SHIFT | held));
    } else if (first == 1 && letterKey(final, key)) {
        pushKey(out, specialKeyWord(key, mods));
    }
    return Step::done;
}

InputDecoder::Step InputDecoder::decodeSs3(std::string_view in, size_t& used, std::vector<InputEvent>& out,
                                           unsigned held) const {
    size_t i = 2;
    unsigned mods = held;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
        mods = modifiersOf(in[i] - '0') | held;
        ++i;
    }
    if (i >= in.size()) return Step::incomplete;
    const char final = in[i];
    used = i + 1;
    SpecialKey key{};
    if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl-arrows
        pushKey(out, specialKeyWord(static_cast<SpecialKey>(final - 'a'), MOD_CTRL | held));
    } else if (letterKey(final, key)) {
        pushKey(out, specialKeyWord(key, mods));
    } else {
        pushKey(out, keypadWord(final));
    }
    return Step::done;
}

InputDecoder::Step InputDecoder::decodeText(std::string_view in, size_t& used,
                                            std::vector<InputEvent>& out) const {
    const auto lead = static_cast<uint8_t>(in[0]);
    if (lead < 0x80) {
        pushKey(out, asciiKeyWord(lead));
        used = 1;
        return Step::done;
    }
    if (singleByteText_) {
        used = 1;
        const char32_t ch = highBytes_[lead - 0x80];
        const int byte = ch == 0 ? -1 : unicodeToCp437(ch);
        if (byte > 0) pushKey(out, static_cast<uint16_t>(byte));
        return Step::done;
    }
    const size_t length = utf8Length(lead);
    if (length > 1 && in.size() < length) {
        const bool continuing = std::all_of(in.begin() + 1, in.end(),
                                            [](char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; });
        if (continuing) return Step::incomplete;
    }
    char32_t ch = 0;
    used = static_cast<size_t>(decodeUtf8(in, ch));
    // A character the code page lacks is dropped; one it has comes with no scan code.
    const int byte = ch == 0xFFFD ? -1 : unicodeToCp437(ch);
    if (byte > 0) pushKey(out, static_cast<uint16_t>(byte));
    return Step::done;
}

void applyMouseEvent(MouseDriver& driver, const MouseEvent& event) {
    if (event.action == MouseAction::wheelUp || event.action == MouseAction::wheelDown) {
        driver.wheel(event.action == MouseAction::wheelDown ? 1 : -1);
        return;
    }
    driver.movedTo(event.row, event.column);
    if (event.action == MouseAction::press) driver.button(event.button, true);
    if (event.action == MouseAction::release) driver.button(event.button, false);
}

}  // namespace kd
