// A redirected print run without a screen: the files in order, one copy each, the
// formatter's state carried from file to file, into the current output handle.
#pragma once

#include <string>
#include <vector>

namespace kd {

// Why a file of the run was not printed in full.
struct FormatFailure {
    std::string fileName;
    std::string reason;
};

// Which run's bytes to write: a redirected run's (start and end codes unless
// skipCodesOnRedirect is 1), or a printed run's, as a printer receives them.
enum class FormatAs { redirected, printed };

// Prints the files, named by host paths as the shell gives them, as that run does.
// Returns the files that could not be read.
std::vector<FormatFailure> formatFiles(const std::vector<std::string>& hostPaths,
                                       FormatAs as = FormatAs::redirected);

}  // namespace kd
