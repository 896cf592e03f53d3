// The print libraries the program opens itself the first time it prints (libcups, cairo,
// fontconfig, libpaper): the sonames it was built to open, where the loader finds them,
// and which of them a run opened.
#pragma once

#include <set>
#include <string>

namespace kd::test {

enum class PrintLibrary { cups, cairo, fontconfig, paper };

// The soname the program opens the library by; "" when it was built without it.
std::string sonameOf(PrintLibrary library);

// Where the loader finds a library by its soname (ldconfig's cache); "" when it is not there.
std::string libraryPath(const std::string& soname);

// The sonames the program opened itself, as dlopen does (not those its libraries brought),
// from a run's loader account (LD_DEBUG=files, on its standard error).
std::set<std::string> librariesOpened(const std::string& loaderAccount, const std::string& program);

}  // namespace kd::test
