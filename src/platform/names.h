// Host names and the 8.3 names the program sees: which host names are shown as they
// are, the VFAT-style aliases of the others, and the mapping of DOS paths to host paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace kd::dos {

// The host path a DOS path stands for (drive, current directory, "\" or "/", "." and
// "..", components matched exactly, then ignoring case, then by 8.3 alias; a last
// component that matches nothing is taken as typed). Errors: INVALID_DRIVE,
// PATH_NOT_FOUND (a missing directory on the way).
DosResult<std::string> hostPath(std::string_view dosPath);

// The name shown for a host entry of a directory (its 8.3 name or alias), or "" when
// the entry is not there or never listed.
std::string displayName(std::string_view hostDirectory, std::string_view hostName);

// True when a host name already is a valid 8.3 name (shown as it is, case kept).
// The name is in code page 437.
bool isValidShortName(std::string_view name);

}  // namespace kd::dos
