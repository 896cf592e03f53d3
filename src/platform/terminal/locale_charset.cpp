#include "platform/terminal/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>

namespace kd {
namespace {

using LocaleHandle = std::shared_ptr<std::remove_pointer_t<locale_t>>;

LocaleHandle openLocale(const char* name) {
    locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return LocaleHandle(locale, [](locale_t l) {
        if (l != static_cast<locale_t>(0)) freelocale(l);
    });
}

bool isAscii(std::string_view name) {
    return name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" || name.empty();
}

// A character in the locale's own bytes when it takes one cell there; the C library's
// conversions follow the locale of the calling thread, so it is put in force meanwhile.
std::string encodeIn(locale_t locale, char32_t ch) {
    const locale_t previous = uselocale(locale);
    std::string bytes;
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    const wchar_t wide = static_cast<wchar_t>(ch);
    const size_t length = std::wcrtomb(buffer, wide, &state);
    if (length != static_cast<size_t>(-1) && length > 0 && wcwidth(wide) == 1) bytes.assign(buffer, length);
    uselocale(previous);
    // A control byte is no character to show.
    if (bytes.size() == 1 && (static_cast<uint8_t>(bytes[0]) < 0x20 || bytes[0] == 0x7F)) bytes.clear();
    return bytes;
}

// The characters of the bytes above 0x7F in a locale whose characters are one byte each.
std::array<char32_t, 128> highBytesIn(locale_t locale) {
    std::array<char32_t, 128> chars{};
    const locale_t previous = uselocale(locale);
    if (MB_CUR_MAX == 1) {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t wide = 0;
            std::mbstate_t state{};
            if (std::mbrtowc(&wide, &byte, 1, &state) == 1 && wide >= 0xA0)
                chars[b - 0x80] = static_cast<char32_t>(wide);
        }
    }
    uselocale(previous);
    return chars;
}

}  // namespace

LocaleCharset localeCharset(const char* localeName) {
    LocaleHandle locale = openLocale(localeName);
    LocaleCharset charset;
    charset.name = locale ? nl_langinfo_l(CODESET, locale.get()) : "";
    charset.utf8 = charset.name == "UTF-8";
    if (!locale || isAscii(charset.name)) {
        // glibc's C locale takes the bytes above 127 one for one; the terminal's ASCII does not.
        charset.encode = [](char32_t ch) {
            return ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : std::string();
        };
    } else {
        charset.encode = [locale](char32_t ch) { return encodeIn(locale.get(), ch); };
        charset.highBytes = highBytesIn(locale.get());
    }
    return charset;
}

}  // namespace kd
