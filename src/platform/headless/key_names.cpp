#include "platform/headless/key_names.h"

#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/key_words.h"

namespace kd {
namespace {

struct NamedKey {
    std::string_view name;
    SpecialKey key;
};

// Lower-case names; the first of each pair of spellings is the one the tests mostly use.
constexpr std::array<NamedKey, 34> NAMED_KEYS = {{
    {"enter", SpecialKey::enter},
    {"return", SpecialKey::enter},
    {"esc", SpecialKey::escape},
    {"escape", SpecialKey::escape},
    {"tab", SpecialKey::tab},
    {"backspace", SpecialKey::backspace},
    {"bs", SpecialKey::backspace},
    {"up", SpecialKey::up},
    {"down", SpecialKey::down},
    {"left", SpecialKey::left},
    {"right", SpecialKey::right},
    {"home", SpecialKey::home},
    {"end", SpecialKey::end},
    {"pgup", SpecialKey::pageUp},
    {"pageup", SpecialKey::pageUp},
    {"pgdn", SpecialKey::pageDown},
    {"pagedown", SpecialKey::pageDown},
    {"ins", SpecialKey::insert},
    {"insert", SpecialKey::insert},
    {"del", SpecialKey::del},
    {"delete", SpecialKey::del},
    {"f1", SpecialKey::f1},
    {"f2", SpecialKey::f2},
    {"f3", SpecialKey::f3},
    {"f4", SpecialKey::f4},
    {"f5", SpecialKey::f5},
    {"f6", SpecialKey::f6},
    {"f7", SpecialKey::f7},
    {"f8", SpecialKey::f8},
    {"f9", SpecialKey::f9},
    {"f10", SpecialKey::f10},
    {"f11", SpecialKey::f11},
    {"f12", SpecialKey::f12},
    {"centre", SpecialKey::centre},
}};

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Takes one modifier prefix off the front of name, adding its bit to modifiers.
bool takeModifier(std::string_view& name, unsigned& modifiers) {
    struct Prefix {
        std::string_view text;
        unsigned bit;
    };
    static constexpr Prefix PREFIXES[] = {{"shift-", MOD_SHIFT}, {"ctrl-", MOD_CTRL}, {"alt-", MOD_ALT}};
    // A lone "-" after a prefix is the minus key, so a prefix needs something after it.
    if (name.size() < 2) return false;
    const std::string lower = lowerCase(name.substr(0, 6));
    for (const Prefix& prefix : PREFIXES) {
        if (lower.compare(0, prefix.text.size(), prefix.text) == 0 && name.size() > prefix.text.size()) {
            modifiers |= prefix.bit;
            name.remove_prefix(prefix.text.size());
            return true;
        }
    }
    return false;
}

std::optional<uint16_t> specialByName(std::string_view name, unsigned modifiers) {
    const std::string lower = lowerCase(name);
    if (lower == "space") {
        if (modifiers & MOD_ALT) return uint16_t{0x3900};
        return asciiKeyWord(' ');
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name != lower) continue;
        const uint16_t word = specialKeyWord(named.key, modifiers);
        if (word == 0) return std::nullopt;
        return word;
    }
    return std::nullopt;
}

// One typed character with modifiers: Alt gives the Alt word, Ctrl the control byte,
// Shift the upper-case letter.
std::optional<uint16_t> characterKey(uint8_t byte, unsigned modifiers) {
    if (modifiers & MOD_ALT) {
        const uint16_t word = altKeyWord(byte);
        if (word == 0) return std::nullopt;
        return word;
    }
    if (modifiers & MOD_CTRL) {
        if (byte >= 'a' && byte <= 'z') return asciiKeyWord(static_cast<uint8_t>(byte - 'a' + 1));
        if (byte >= '@' && byte <= '_') return asciiKeyWord(static_cast<uint8_t>(byte - '@'));
        return std::nullopt;
    }
    if ((modifiers & MOD_SHIFT) && byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
    const uint16_t word = asciiKeyWord(byte);
    if (word == 0) return std::nullopt;
    return word;
}

}  // namespace

std::optional<uint16_t> keyWordByName(std::string_view name) {
    unsigned modifiers = MOD_NONE;
    while (takeModifier(name, modifiers)) {}
    if (name.empty()) return std::nullopt;
    if (name.size() > 1) {
        if (const auto word = specialByName(name, modifiers)) return word;
        // One UTF-8 character from code page 437's upper half: no scan code, as the BIOS
        // gives for characters typed with Alt and the keypad.
        char32_t ch = 0;
        if (modifiers == MOD_NONE && decodeUtf8(name, ch) == static_cast<int>(name.size())) {
            const int byte = unicodeToCp437(ch);
            if (byte >= 0x80) return static_cast<uint16_t>(byte);
        }
        return std::nullopt;
    }
    const auto byte = static_cast<uint8_t>(name[0]);
    if (byte < 0x20 || byte >= 0x7F) return std::nullopt;
    return characterKey(byte, modifiers);
}

}  // namespace kd
