#include "platform/terminal/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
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
    }
    return charset;
}

}  // namespace kd
