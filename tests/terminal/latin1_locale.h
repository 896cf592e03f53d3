// A real ISO-8859-1 locale for the tests, made once with localedef into a directory of the
// test program's own and found through LOCPATH; nothing when localedef or the locale's
// sources (Debian's locales package) are not there.
#pragma once

#include <optional>

#include "platform/terminal/locale_charset.h"

namespace kd::test {

std::optional<LocaleCharset> latin1Locale();

}  // namespace kd::test
