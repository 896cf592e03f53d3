// The character set of the terminal's locale, read once at start: which characters the
// program may write and in which bytes.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace kd {

struct LocaleCharset {
    std::string name;   // as the locale names it: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1"
    bool utf8 = false;  // every character can be written, as UTF-8
    // The bytes that write a character as one cell in this set, or "" when it has none.
    std::function<std::string(char32_t)> encode;
    // In a set of one byte a character (ISO-8859-1, KOI8-R), the character each byte above
    // 0x7F stands for in what the terminal sends, 0 where it is none; all 0 otherwise.
    std::array<char32_t, 128> highBytes{};
};

// The character set of a locale by name ("" for the one LC_ALL, LC_CTYPE and LANG choose).
// A locale that does not exist on the system is taken as "C", whose set is ASCII.
LocaleCharset localeCharset(const char* localeName = "");

}  // namespace kd
