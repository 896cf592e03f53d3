// Names in the program's messages on standard error, quoted so that no byte of them
// reaches the terminal as a control.
#pragma once

#include <string>
#include <string_view>

namespace kd {

// A file name as coreutils quotes it in messages: as it stands when nothing in it means
// anything to a shell, else in single quotes, each control byte outside them in the
// shell's $'\033' form. No byte of the name reaches the terminal as a control.
std::string quotedName(std::string_view name);

}  // namespace kd
