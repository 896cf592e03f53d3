// Key names as tests write them, to the BIOS key words of the US keyboard.
#include <gtest/gtest.h>

#include "platform/headless/key_names.h"

namespace kd {
namespace {

// Looks up each name and compares the word, whose high byte is the scan code and low byte the
// character. The A key has scan code 1E, so "a" gives 0x1E61, "A" 0x1E41, Ctrl-A 0x1E01 and Alt-A
// 0x1E00. A name that gives no word stops the test before the value is read.
TEST(KeyNames, NamesGiveTheirBiosWords) {
    struct Case {
        const char* name;
        uint16_t word;
    };
    const Case cases[] = {
        {"a", 0x1E61},        {"A", 0x1E41},       {"v", 0x2F76},          {"z", 0x2C7A},
        {"1", 0x0231},        {"0", 0x0B30},       {"-", 0x0C2D},          {"#", 0x0423},
        {"Space", 0x3920},    {" ", 0x3920},       {"Enter", 0x1C0D},      {"Esc", 0x011B},
        {"Escape", 0x011B},   {"Tab", 0x0F09},     {"Shift-Tab", 0x0F00},  {"Backspace", 0x0E08},
        {"Up", 0x4800},       {"Down", 0x5000},    {"Left", 0x4B00},       {"Right", 0x4D00},
        {"Home", 0x4700},     {"End", 0x4F00},     {"PgUp", 0x4900},       {"PgDn", 0x5100},
        {"Ins", 0x5200},      {"Del", 0x5300},     {"F1", 0x3B00},         {"F10", 0x4400},
        {"Shift-F1", 0x5400}, {"Ctrl-F1", 0x5E00}, {"Alt-F1", 0x6800},     {"Ctrl-PgDn", 0x7600},
        {"Alt-A", 0x1E00},    {"Alt-a", 0x1E00},   {"Alt-V", 0x2F00},      {"Alt-1", 0x7800},
        {"Ctrl-A", 0x1E01},   {"Ctrl-X", 0x2D18},  {"ctrl-x", 0x2D18},     {"Ctrl-S", 0x1F13},
        {"Shift-a", 0x1E41},  {"ENTER", 0x1C0D},   {"pgdn", 0x5100},       {"Alt--", 0x8200},
        {"é", 0x0082},        {"ü", 0x0081},       {"Ctrl-Enter", 0x1C0A},
    };
    for (const Case& c : cases) {
        const std::optional<uint16_t> word = keyWordByName(c.name);
        ASSERT_TRUE(word.has_value()) << c.name;
        EXPECT_EQ(*word, c.word) << c.name;
    }
}

TEST(KeyNames, NamesWithoutAWordGiveNothing) {
    // Near misses that must not fall back to some key: a modifier with no key after it, two
    // letters together, a character outside code page 437, and a raw tab, although the name "Tab"
    // has a word.
    for (const char* name : {"", "Enterr", "Alt-", "Shift-", "Ctrl-1", "F13", "☃", "ab", "Alt-é", "\t"})
        EXPECT_FALSE(keyWordByName(name).has_value()) << '"' << name << '"';
}

}  // namespace
}  // namespace kd
