// kordane --help and kordane --version, on standard output.
#pragma once

namespace kd {

// The usage and the options; returns the exit status, 0.
int showHelp();

// The program's name and version; returns the exit status, 0.
int showVersion();

}  // namespace kd
