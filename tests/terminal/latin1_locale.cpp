#include "terminal/latin1_locale.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_files.h"

// glibc keeps the directory list it makes of LOCPATH for every locale it opens through it;
// the leak checker of the sanitizer build is told that this is the C library's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace kd::test {

std::optional<LocaleCharset> latin1Locale() {
    static const std::unique_ptr<TestDirectory> directory = std::make_unique<TestDirectory>("kd-locale");
    static const bool made = [] {
        if (!std::filesystem::exists("/usr/share/i18n/charmaps/ISO-8859-1.gz")) return false;
        const std::string command = "localedef -i en_US -f ISO-8859-1 " +
                                    (directory->path() / "en_US.ISO-8859-1").string() + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }();
    if (!made) return std::nullopt;
    const ScopedEnv path("LOCPATH", directory->path().string());
    LocaleCharset charset = localeCharset("en_US.ISO-8859-1");
    if (charset.name != "ISO-8859-1") return std::nullopt;
    return charset;
}

}  // namespace kd::test
