// The terminal input decoder: byte sequences as xterm, tmux, screen, rxvt and the Linux
// console send them, to BIOS key words.
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/latin1_locale.h"

namespace kd {
namespace {

// Feeds raw terminal bytes to an InputDecoder and compares the events it gives with BIOS key
// words, the scan code in the high byte and the character in the low one. Most tests are tables
// run through decode, which uses a new decoder for each case; feed takes the bytes, take returns
// what is already certain, and expire settles what was still waiting for more. Tests of split
// reads, overlong sequences and random bytes keep one decoder over several calls, because its
// pending bytes are what they check. Key lists leave out mouse events, so a mouse report shows
// there as no key.
std::vector<uint16_t> keysOf(const std::vector<InputEvent>& events) {
    std::vector<uint16_t> keys;
    for (const InputEvent& e : events)
        if (e.kind == InputEvent::Kind::key) keys.push_back(e.key);
    return keys;
}

// Decodes bytes arriving in one read; with afterWait the ESC wait then runs out.
std::vector<uint16_t> decode(const std::string& bytes, bool afterWait = false) {
    // A new decoder for each call, so bytes left pending in one case can't reach the next. Without
    // afterWait they are dropped with the decoder, and a key still waiting shows up as missing.
    InputDecoder decoder;
    decoder.feed(bytes);
    std::vector<uint16_t> keys = keysOf(decoder.take());
    if (afterWait) {
        const std::vector<uint16_t> late = keysOf(decoder.expire());
        // Keys released by the wait go behind those already taken, which keeps the order of
        // typing: "ab" and then ESC gives a, b, Esc.
        keys.insert(keys.end(), late.begin(), late.end());
    }
    return keys;
}

// One table row. The bytes are a std::string so that they can hold a NUL, and an empty key list
// means that the input must give no key.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
};

void expectCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
    }
}

TEST(InputDecoder, TypedCharactersCarryUsLayoutScanCodes) {
    // Shift changes only the low byte: 'a' is 0x1E61 and 'A' is 0x1E41, both from scan code 0x1E.
    // Likewise '1' and '!' share 0x02.
    expectCases({
        {"v", "v", {0x2F76}},
        {"A", "A", {0x1E41}},
        {"a", "a", {0x1E61}},
        {"z", "z", {0x2C7A}},
        {"1", "1", {0x0231}},
        {"0", "0", {0x0B30}},
        {"!", "!", {0x0221}},
        {"space", " ", {0x3920}},
        {"slash", "/", {0x352F}},
        {"tilde", "~", {0x297E}},
        {"several in one read", "Hi!", {0x2348, 0x1769, 0x0221}},
    });
}

TEST(InputDecoder, ControlBytes) {
    // Ctrl with a letter keeps the letter's scan code and puts the control code below it, so
    // Ctrl-A is 0x1E01. DEL and BS both count as Backspace because terminals differ in which they
    // send. Ctrl-Space is built with a count, as a plain literal would end at its NUL.
    expectCases({
        {"Ctrl-A", "\x01", {0x1E01}},
        {"Ctrl-C", "\x03", {0x2E03}},
        {"Ctrl-X", "\x18", {0x2D18}},
        {"Ctrl-Z", "\x1a", {0x2C1A}},
        {"Enter", "\r", {0x1C0D}},
        {"Tab", "\t", {0x0F09}},
        {"Backspace as DEL", "\x7f", {0x0E08}},
        {"Backspace as BS", "\x08", {0x0E08}},
        {"Ctrl-Space", std::string(1, '\0'), {0x0300}},
    });
}

TEST(InputDecoder, AltIsEscPlusAByteQueuedBehindIt) {
    // These Alt words have a zero low byte, so Alt-a and Alt-A are the same 0x1E00. The literals
    // are split after the escape because a hex escape takes in every hex digit that follows:
    // "\x1ba" would be one character.
    expectCases({
        {"Alt-a",
         "\x1b"
         "a",
         {0x1E00}},
        {"Alt-A",
         "\x1b"
         "A",
         {0x1E00}},
        {"Alt-x",
         "\x1b"
         "x",
         {0x2D00}},
        {"Alt-1",
         "\x1b"
         "1",
         {0x7800}},
        {"Alt-0",
         "\x1b"
         "0",
         {0x8100}},
        {"Alt-Backspace", "\x1b\x7f", {0x0E00}},
        {"Alt-Enter", "\x1b\r", {0x1C00}},
    });
}

// The PC keyboard's US layout, row by row: each key's scan code, the same for the
// shifted character, Ctrl with a letter, and Alt with any of them.
struct KeyboardRow {
    // Scan code of the row's first key; each key to the right is one higher. Both strings list the
    // keys in that order and must be equally long, as the test reads them with one index.
    uint8_t firstScan;
    std::string plain, shifted;
};

const std::vector<KeyboardRow>& usKeyboardRows() {
    // For example 'f' is index 3 of the row from 0x1E, so its scan code is 0x21. The backslash has
    // a row to itself because 0x2A, between it and the backquote at 0x29, is not a character key.
    static const std::vector<KeyboardRow> rows = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},  {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"}, {0x2B, "\\", "|"},
        {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
    };
    return rows;
}

// The Alt word of the key with that scan code: the digit row has its own codes from 78h.
uint16_t altWordOfScan(uint8_t scan) {
    // '1' with scan code 0x02 gives 0x7800 and '0' with 0x0B gives 0x8100. Other keys just move
    // their scan code to the high byte, as 'a' does with 0x1E00.
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((scan - 0x02 + 0x78) << 8);
    return static_cast<uint16_t>(scan << 8);
}

TEST(InputDecoder, EveryKeyOfTheUsLayoutCarriesItsScanCode) {
    for (const KeyboardRow& row : usKeyboardRows()) {
        for (size_t i = 0; i < row.plain.size(); ++i) {
            const uint8_t scan = static_cast<uint8_t>(row.firstScan + i);
            for (const char c : {row.plain[i], row.shifted[i]}) {
                const auto ch = static_cast<uint8_t>(c);
                EXPECT_EQ(decode(std::string(1, c)),
                          std::vector<uint16_t>{static_cast<uint16_t>(scan << 8 | ch)})
                    << "typed " << c;
                // ESC [ and ESC O wait for the rest of a sequence, so the wait runs out here.
                EXPECT_EQ(decode(std::string("\x1b") + c, true), std::vector<uint16_t>{altWordOfScan(scan)})
                    << "Alt with " << c;
                // Setting bit 0x20 folds upper case onto lower, so one range check covers both;
                // '[' becomes '{' and stays outside.
                const bool letter = (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
                // Ctrl-H, I, J and M send the bytes of Backspace, Tab, Ctrl-Enter and Enter.
                const bool sharedWithAKey = ch == 'h' || ch == 'i' || ch == 'j' || ch == 'm';
                // Only the lower case character goes on, so each control byte is tried once for
                // its key.
                if (letter && ch >= 'a' && !sharedWithAKey) {
                    // Ctrl keeps the low five bits: 'v' is 0x76, its control byte 0x16, and the
                    // word expected 0x2F16.
                    const auto control = static_cast<uint8_t>(ch & 0x1F);
                    EXPECT_EQ(decode(std::string(1, static_cast<char>(control))),
                              std::vector<uint16_t>{static_cast<uint16_t>(scan << 8 | control)})
                        << "Ctrl with " << c;
                }
            }
        }
    }
}

TEST(InputDecoder, AltWithTheBlankAndTab) {
    // Two exceptions to the Alt rule: Alt-Space keeps 0x20 in its low byte, and Alt-Tab has a code
    // of its own, not Tab's 0x0F. In the last case the second ESC settles the first as Esc and
    // then becomes the Alt prefix of 'a'.
    expectCases({
        {"Alt-Space keeps the blank", "\x1b ", {0x3920}},
        {"Alt-Tab", "\x1b\t", {0xA500}},
        {"Alt-Esc is not a prefix for a later byte",
         "\x1b\x1b"
         "a",
         {0x011B, 0x1E00}},
    });
}

TEST(InputDecoder, AltAsAnExtraEscBeforeASequence) {
    // An ESC before a complete sequence adds Alt to the key it names, so the decoder can't settle
    // the first ESC as Esc on seeing the second; the byte after them decides. Alt wins over Shift:
    // the shifted Up gives the same 0x9800 as the plain one.
    expectCases({
        {"rxvt Alt-Up", "\x1b\x1b[A", {0x9800}},
        {"rxvt Alt-Right", "\x1b\x1b[C", {0x9D00}},
        {"rxvt Alt-Home", "\x1b\x1b[7~", {0x9700}},
        {"rxvt Alt-End", "\x1b\x1b[8~", {0x9F00}},
        {"rxvt Alt-PgDn", "\x1b\x1b[6~", {0xA100}},
        {"rxvt Alt-Ins", "\x1b\x1b[2~", {0xA200}},
        {"rxvt Alt-Del", "\x1b\x1b[3~", {0xA300}},
        {"rxvt Alt-F1", "\x1b\x1b[11~", {0x6800}},
        {"rxvt Alt-F12", "\x1b\x1b[24~", {0x8C00}},
        {"screen Alt-F1", "\x1b\x1bOP", {0x6800}},
        {"screen Alt-Down in application mode", "\x1b\x1bOB", {0xA000}},
        {"screen Alt-F5", "\x1b\x1b[15~", {0x6C00}},
        {"Linux console Alt-F2", "\x1b\x1b[[B", {0x6900}},
        {"rxvt Alt-Shift-Up is Alt's word", "\x1b\x1b[a", {0x9800}},
        {"Alt-Shift-Tab", "\x1b\x1b[Z", {0xA500}},
    });
}

TEST(InputDecoder, RxvtShiftedFunctionKeys) {
    // ESC [ 25 ~ is Shift-F3 (0x5600) here but Shift-F1 (0x5400) in the Linux console test below.
    // The bytes alone can't tell, so the choice is given to the constructor.
    const std::vector<std::pair<std::string, uint16_t>> cases = {
        {"\x1b[25~", 0x5600}, {"\x1b[26~", 0x5700}, {"\x1b[28~", 0x5800}, {"\x1b[29~", 0x5900},
        {"\x1b[31~", 0x5A00}, {"\x1b[32~", 0x5B00}, {"\x1b[33~", 0x5C00}, {"\x1b[34~", 0x5D00},
        {"\x1b[23$", 0x8700}, {"\x1b[24$", 0x8800},
    };
    for (const auto& [bytes, key] : cases) {
        // Built here and not through decode, which makes a decoder with the default meaning of
        // these numbers.
        InputDecoder decoder(ShiftedFunctionKeys::rxvt);
        decoder.feed(bytes);
        // The message leaves out the leading ESC, so a failure prints the sequence as text instead
        // of sending it to the terminal.
        EXPECT_EQ(keysOf(decoder.take()), std::vector<uint16_t>{key}) << bytes.substr(1);
    }
}

TEST(InputDecoder, LinuxConsoleShiftedFunctionKeys) {
    // The numbers skip 27 and 30, so they can't be turned into a key by one subtraction, though
    // the key words rise by one each time.
    expectCases({
        {"Shift-F1", "\x1b[25~", {0x5400}},
        {"Shift-F2", "\x1b[26~", {0x5500}},
        {"Shift-F3", "\x1b[28~", {0x5600}},
        {"Shift-F4", "\x1b[29~", {0x5700}},
        {"Shift-F5", "\x1b[31~", {0x5800}},
        {"Shift-F6", "\x1b[32~", {0x5900}},
        {"Shift-F7", "\x1b[33~", {0x5A00}},
        {"Shift-F8", "\x1b[34~", {0x5B00}},
    });
}

TEST(InputDecoder, FunctionKeysOfEachTerminal) {
    // The modifier parameter is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. F1 is 0x3B00 alone,
    // 0x5400 with 2, 0x6800 with 3 and 0x5E00 with 5. F1 to F10 run on from there, so Ctrl-F10 is
    // 0x5E + 9 = 0x67; F11 and F12 lie outside that run, at 0x85 and 0x86.
    expectCases({
        {"xterm F1", "\x1bOP", {0x3B00}},           {"xterm F4", "\x1bOS", {0x3E00}},
        {"xterm F5", "\x1b[15~", {0x3F00}},         {"xterm F6", "\x1b[17~", {0x4000}},
        {"xterm F10", "\x1b[21~", {0x4400}},        {"xterm F11", "\x1b[23~", {0x8500}},
        {"xterm F12", "\x1b[24~", {0x8600}},        {"xterm Shift-F1", "\x1b[1;2P", {0x5400}},
        {"xterm Ctrl-F1", "\x1b[1;5P", {0x5E00}},   {"xterm Alt-F1", "\x1b[1;3P", {0x6800}},
        {"xterm Shift-F5", "\x1b[15;2~", {0x5800}}, {"xterm Ctrl-F10", "\x1b[21;5~", {0x6700}},
        {"xterm Alt-F10", "\x1b[21;3~", {0x7100}},  {"old xterm Shift-F1", "\x1bO2P", {0x5400}},
        {"rxvt F1", "\x1b[11~", {0x3B00}},          {"rxvt F3", "\x1b[13~", {0x3D00}},
        {"Linux console F1", "\x1b[[A", {0x3B00}},  {"Linux console F5", "\x1b[[E", {0x3F00}},
        {"Linux console F6", "\x1b[17~", {0x4000}},
    });
}

TEST(InputDecoder, CursorKeysOfEachTerminal) {
    // Shift gives the cursor keys no word of their own, so Shift-Up is 0x4800 like Up. Modifier 7
    // is 1 + 2 + 4, Alt and Ctrl together, and Alt's word wins. rxvt marks modifiers in the last
    // byte instead: '^' for Ctrl, '$' for Shift, '@' for both, and a lower case letter on the
    // arrows.
    expectCases({
        {"xterm Up", "\x1b[A", {0x4800}},
        {"xterm Down", "\x1b[B", {0x5000}},
        {"xterm Right", "\x1b[C", {0x4D00}},
        {"xterm Left", "\x1b[D", {0x4B00}},
        {"application Up", "\x1bOA", {0x4800}},
        {"application Left", "\x1bOD", {0x4B00}},
        {"xterm Home", "\x1b[H", {0x4700}},
        {"xterm End", "\x1b[F", {0x4F00}},
        {"application Home", "\x1bOH", {0x4700}},
        {"application End", "\x1bOF", {0x4F00}},
        {"tmux and screen Home", "\x1b[1~", {0x4700}},
        {"tmux and screen End", "\x1b[4~", {0x4F00}},
        {"rxvt Home", "\x1b[7~", {0x4700}},
        {"rxvt End", "\x1b[8~", {0x4F00}},
        {"PgUp", "\x1b[5~", {0x4900}},
        {"PgDn", "\x1b[6~", {0x5100}},
        {"Ins", "\x1b[2~", {0x5200}},
        {"Del", "\x1b[3~", {0x5300}},
        {"Ctrl-Up", "\x1b[1;5A", {0x8D00}},
        {"Ctrl-Down", "\x1b[1;5B", {0x9100}},
        {"Ctrl-Right", "\x1b[1;5C", {0x7400}},
        {"Ctrl-Left", "\x1b[1;5D", {0x7300}},
        {"Ctrl-Home", "\x1b[1;5H", {0x7700}},
        {"Ctrl-End", "\x1b[1;5F", {0x7500}},
        {"Ctrl-PgUp", "\x1b[5;5~", {0x8400}},
        {"Ctrl-PgDn", "\x1b[6;5~", {0x7600}},
        {"Ctrl-Ins", "\x1b[2;5~", {0x9200}},
        {"Ctrl-Del", "\x1b[3;5~", {0x9300}},
        {"Shift-Up", "\x1b[1;2A", {0x4800}},
        {"Shift-End", "\x1b[1;2F", {0x4F00}},
        {"Alt-Up", "\x1b[1;3A", {0x9800}},
        {"Alt-Left", "\x1b[1;3D", {0x9B00}},
        {"Alt-PgDn", "\x1b[6;3~", {0xA100}},
        {"Ctrl-Alt-Del gives Alt's word", "\x1b[3;7~", {0xA300}},
        {"rxvt Shift-Up", "\x1b[a", {0x4800}},
        {"rxvt Ctrl-Left", "\x1bOd", {0x7300}},
        {"rxvt Ctrl-PgUp", "\x1b[5^", {0x8400}},
        {"rxvt Shift-PgUp", "\x1b[5$", {0x4900}},
        {"rxvt Ctrl-Shift-Del", "\x1b[3@", {0x9300}},
        {"Shift-Tab", "\x1b[Z", {0x0F00}},
    });
}

TEST(InputDecoder, KeysReportedByCharacterCodeAndModifiers) {
    // Two layouts of the same facts: ESC [ 27 ; modifier ; code ~ and ESC [ code ; modifier u. In
    // the first, 27 is a fixed marker; in "CSI u Esc" it is the character code itself. A missing
    // modifier means none, and code 233 (é) goes through the code page to 0x82.
    expectCases({
        {"xterm modifyOtherKeys Ctrl-Tab", "\x1b[27;5;9~", {0x9400}},
        {"xterm modifyOtherKeys Ctrl-a", "\x1b[27;5;97~", {0x1E01}},
        {"xterm modifyOtherKeys Alt-x", "\x1b[27;3;120~", {0x2D00}},
        {"xterm modifyOtherKeys Shift-Enter", "\x1b[27;2;13~", {0x1C0D}},
        {"CSI u Ctrl-Enter", "\x1b[13;5u", {0x1C0A}},
        {"CSI u Esc", "\x1b[27u", {0x011B}},
        {"CSI u plain letter", "\x1b[118u", {0x2F76}},
        {"CSI u e acute", "\x1b[233u", {0x0082}},
    });
}

TEST(InputDecoder, Utf8TextBecomesCodePage437) {
    // Characters beyond ASCII carry no scan code, so é is 0x0082. A character without a code page
    // byte must vanish as a whole: if the emoji's four bytes were dropped singly or miscounted,
    // the 'b' behind them could be lost.
    expectCases({
        {"e acute", "\xc3\xa9", {0x0082}},
        {"c cedilla capital", "\xc3\x87", {0x0080}},
        {"box corner", "\xe2\x94\x8c", {0x00DA}},
        {"no CP437 equivalent is dropped", "\xe2\x82\xac", {}},
        {"emoji dropped, neighbours kept",
         "a\xf0\x9f\x98\x80"
         "b",
         {0x1E61, 0x3062}},
        {"stray continuation byte dropped",
         "\x80"
         "a",
         {0x1E61}},
    });
}

TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    // The 'a' at the end shows where the decoder resumed. Had it given up inside a sequence, the
    // parameters would come out as typed keys, such as two 9s before the 'a'.
    expectCases({
        {"unknown final",
         "\x1b[99z"
         "a",
         {0x1E61}},
        {"unknown tilde number",
         "\x1b[99~"
         "a",
         {0x1E61}},
        {"private marker",
         "\x1b[?1;2c"
         "a",
         {0x1E61}},
        {"focus report",
         "\x1b[I"
         "a",
         {0x1E61}},
    });
}

TEST(InputDecoder, LoneEscWaitsThenIsEsc) {
    InputDecoder decoder;
    decoder.feed("\x1b");
    // An ESC by itself may still begin a sequence, so take must hold it back and pending tells the
    // caller to start the wait.
    EXPECT_TRUE(keysOf(decoder.take()).empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(keysOf(decoder.expire()), std::vector<uint16_t>{0x011B});
    EXPECT_FALSE(decoder.pending());
}

TEST(InputDecoder, EscWaitCases) {
    // One byte behind ESC makes an Alt key when the wait ends, so ESC [ is 0x1A00. With more than
    // that, the sequence is broken up into Esc and its bytes as typed: ESC [ 1 ; gives four keys.
    // Half a UTF-8 character gives nothing, since its bytes are no keys.
    const std::vector<KeyCase> cases = {
        {"Esc alone", "\x1b", {0x011B}},
        {"Esc twice", "\x1b\x1b", {0x011B, 0x011B}},
        {"ESC [ alone is Alt-[", "\x1b[", {0x1A00}},
        {"ESC O alone is Alt-O", "\x1bO", {0x1800}},
        {"a sequence cut short gives Esc and its bytes", "\x1b[1;", {0x011B, 0x1A5B, 0x0231, 0x273B}},
        {"Esc behind text", "ab\x1b", {0x1E61, 0x3062, 0x011B}},
        {"half a character is dropped", "\xc3", {}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(decode(c.bytes, true), c.keys) << c.name;
}

TEST(InputDecoder, SequenceSplitAcrossReadsIsCompleted) {
    struct Split {
        const char* name;
        std::string first, second;
        std::vector<uint16_t> keys;
    };
    // Each row cuts one sequence at a different state of the decoder. The mouse row expects no
    // keys because keysOf passes over mouse events; its check is that the report's digits don't
    // come out as typed text.
    const Split splits[] = {
        {"after ESC", "\x1b", "[A", {0x4800}},
        {"inside parameters", "\x1b[1;5", "A", {0x8D00}},
        {"inside SS3", "\x1bO", "P", {0x3B00}},
        {"inside UTF-8", "\xc3", "\xa9", {0x0082}},
        {"inside a mouse report", "\x1b[<0;1", ";1M", {}},
        {"Alt after ESC", "\x1b", "a", {0x1E00}},
    };
    for (const Split& s : splits) {
        InputDecoder decoder;
        decoder.feed(s.first);
        std::vector<uint16_t> keys = keysOf(decoder.take());
        // The first part must be held as pending; the second then has to complete it without
        // expire being called.
        EXPECT_TRUE(decoder.pending()) << s.name;
        decoder.feed(s.second);
        const std::vector<uint16_t> rest = keysOf(decoder.take());
        keys.insert(keys.end(), rest.begin(), rest.end());
        EXPECT_EQ(keys, s.keys) << s.name;
        EXPECT_FALSE(decoder.pending()) << s.name;
    }
}

TEST(InputDecoder, OverlongSequenceIsDroppedNotKeptForever) {
    InputDecoder decoder;
    decoder.feed("\x1b[" + std::string(200, '1'));
    decoder.take();
    decoder.feed("~a");
    const std::vector<uint16_t> keys = keysOf(decoder.take());
    // Guards the call to back, which is undefined on an empty vector. Only the last key is
    // compared: the test leaves open what the digits turn into, but the 'a' behind them must be
    // read.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), 0x1E61);
    EXPECT_FALSE(decoder.pending());
}

// The same bytes give the same events however the terminal's reads split them.
TEST(InputDecoder, SplitReadsGiveTheSameEvents) {
    // A mix of plain keys, Alt, function keys, UTF-8, both kinds of mouse report, unknown and very
    // long sequences, and a stray byte, so that cuts fall inside every kind of state.
    const std::vector<std::string> pieces = {
        "a",
        "Z",
        "\r",
        "\x7f",
        "\x01",
        "\x1b"
        "a",
        "\x1bOP",
        "\x1b[15;5~",
        "\x1b[1;3A",
        "\x1b[[B",
        "\x1b[Z",
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xe2\x94\x8c",
        "\x1b[<0;18;4M",
        "\x1b[<0;18;4m",
        "\x1b[<35;80;25M",
        "\x1b[<64;1;1M",
        "\x1b[M !!",
        "\x1b[27;5;9~",
        "\x1b[?1;2c",
        "\x1b[" + std::string(60, '7') + "~",
        "\x80",
        "\x1b\x1b[A",
    };
    unsigned seed = 12345;
    // A small generator with a fixed seed, so a failing round number names the same stream on
    // every run. Unsigned overflow wraps by definition, and the shift drops the low bits, which
    // repeat soonest in a generator like this.
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    // Compares whole events, mouse fields included, since a list of key words would miss a mouse
    // report decoded differently.
    auto same = [](const InputEvent& a, const InputEvent& b) {
        return a.kind == b.kind && a.key == b.key && a.mouse.action == b.mouse.action &&
               a.mouse.button == b.mouse.button && a.mouse.row == b.mouse.row &&
               a.mouse.column == b.mouse.column;
    };
    for (int round = 0; round < 200; ++round) {
        std::string stream;
        for (unsigned n = 1 + next(20); n > 0; --n)
            stream += pieces[next(static_cast<unsigned>(pieces.size()))];
        stream += "q";  // a plain key last, so nothing is left waiting for the ESC wait
        InputDecoder whole;
        whole.feed(stream);
        const std::vector<InputEvent> expected = whole.take();
        InputDecoder split;
        std::vector<InputEvent> got;
        for (size_t at = 0; at < stream.size();) {
            // Reads of 1 to 7 bytes, the last one cut to what is left of the stream.
            const size_t length = std::min<size_t>(1 + next(7), stream.size() - at);
            // take is called after every read, so events are collected as early as the decoder
            // gives them, and a sequence given too soon would show as a difference.
            split.feed(std::string_view(stream).substr(at, length));
            const std::vector<InputEvent> events = split.take();
            got.insert(got.end(), events.begin(), events.end());
            at += length;
        }
        // Fatal, because the loop below indexes expected by the length of got.
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same(got[i], expected[i])) << "round " << round << " event " << i;
        EXPECT_FALSE(split.pending()) << "round " << round;
    }
}

// Any bytes at all: no crash, and what waits for more stays short.
TEST(InputDecoder, RandomBytesNeverPileUp) {
    unsigned seed = 99;
    // One decoder for all rounds, so what one round leaves pending meets the bytes of the next.
    InputDecoder decoder;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = (seed >> 16) & 0xFF;
            // Weighted towards trouble: of 256 values, 64 give ESC, 32 give '[' and 32 give ';'.
            // The rest, 0x80 to 0xFF, go in as they are and read as pieces of UTF-8.
            bytes += static_cast<char>(pick < 64 ? 0x1B : pick < 96 ? '[' : pick < 128 ? ';' : pick);
        }
        decoder.feed(bytes);
        decoder.take();
        // Checked after every take, so the limit holds at each step and not only at the end. The
        // bound is strict: a sequence that reaches the longest length may no longer be waiting.
        ASSERT_LT(decoder.pendingBytes(), InputDecoder::LONGEST_SEQUENCE) << "round " << round;
        // Only every seventh round lets the wait run out, so leftovers are mostly carried on but
        // expire also meets half-finished input.
        if (round % 7 == 0) decoder.expire();
    }
}

// In an 8-bit locale the terminal sends a character as its one byte: é is 0xE9 in
// ISO-8859-1, and comes as the code page's é; a character the code page lacks is dropped.
TEST(InputDecoder, TextInAnEightBitLocaleIsReadByItsBytes) {
    const std::optional<LocaleCharset> latin1 = test::latin1Locale();
    if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale can be made (localedef, package locales)";
    InputDecoder decoder;
    // Has to come before feed: the table decides whether a high byte is a character by itself or
    // part of UTF-8. With it, 0xE9 is é at once and waits for nothing.
    decoder.setTextBytes(latin1->highBytes);
    // The 'a' is in a literal of its own because "\xa4a" would be read as one hex escape. The
    // cursor sequence in the middle shows that escape sequences are still recognised with the byte
    // table set.
    decoder.feed(
        "\xe9\xa7\xb5\xa4"
        "a\x1b[A\xc3\xa9");
    const std::vector<uint16_t> keys = keysOf(decoder.take());
    // é, §, µ; ¤ has no cell; a; Up; then the two bytes of a UTF-8 é, which are Ã and © here
    // and have no cell either.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x0082, 0x0015, 0x00E6, 0x1E61, 0x4800}));
}

}  // namespace
}  // namespace kd
