/*
 * Tells which shared libraries a program loaded at run time and where the system keeps them.
 * sonameOf() gives the name to look for, libraryPath() finds its file in the loader cache, and
 * librariesOpened() picks from the loader's debug output the libraries that the program opened
 * itself.
 */
#include "print_libraries.h"

#include <filesystem>
#include <sstream>
#include <string_view>

#include "program_run.h"

namespace kd::test {

std::string sonameOf(PrintLibrary library) {
    switch (library) {
        case PrintLibrary::cups: return KORDANE_LIBCUPS_SONAME;
        case PrintLibrary::cairo: return KORDANE_LIBCAIRO_SONAME;
        case PrintLibrary::fontconfig: return KORDANE_LIBFONTCONFIG_SONAME;
        case PrintLibrary::paper: return KORDANE_LIBPAPER_SONAME;
    }
    // An unknown value gives an empty name, which libraryPath() answers with an empty path.
    return {};
}

// "	libcups.so.2 (libc6,x86-64) => /lib/x86_64-linux-gnu/libcups.so.2"
std::string libraryPath(const std::string& soname) {
    if (soname.empty()) return {};
    const ProgramResult cache = ProgramRun({programOnPath("ldconfig"), "-p"}, {}).wait();
    std::istringstream lines(cache.out);
    for (std::string line; std::getline(lines, line);) {
        // The name must start the line's text and be followed by a space, so "libcups.so.2" does
        // not match "libcups.so.2.1". The first matching line wins.
        const size_t start = line.find_first_not_of(" \t");
        const size_t arrow = line.find(" => ");
        if (start != std::string::npos && arrow != std::string::npos &&
            line.compare(start, soname.size() + 1, soname + " ") == 0)
            return line.substr(arrow + 4);
    }
    return {};
}

// "     28924:	file=libcairo.so.2 [0];  dynamically loaded by /path/kordane [0]". Under
// AddressSanitizer the program's dlopen is its interceptor's, so the caller is libasan.
std::set<std::string> librariesOpened(const std::string& loaderAccount, const std::string& program) {
    constexpr std::string_view LOADED_BY = "dynamically loaded by ";
    std::set<std::string> opened;
    std::istringstream lines(loaderAccount);
    for (std::string line; std::getline(lines, line);) {
        const size_t file = line.find("file="), by = line.find(LOADED_BY);
        if (file == std::string::npos || by == std::string::npos) continue;
        const size_t from = by + LOADED_BY.size();
        const std::string caller = line.substr(from, line.find(' ', from) - from);
        if (caller != program &&
            std::filesystem::path(caller).filename().string().rfind("libasan.so", 0) != 0)
            continue;
        // Skips the 5 characters of "file=" and stops at the next space, so the line above yields
        // "libcairo.so.2". Repeated openings collapse in the set.
        opened.insert(line.substr(file + 5, line.find(' ', file) - file - 5));
    }
    return opened;
}

}  // namespace kd::test
