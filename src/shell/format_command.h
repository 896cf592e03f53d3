// kordane --format [--pdf] [--mode N] FILE...: the bytes a redirected print of the files
// would write, on standard output, with the settings loaded as at start-up and no screen;
// with --pdf those bytes rendered to PDF pages as a pdf: printer device prints them.
#pragma once

#include "shell/command_line.h"

namespace kd {

// Runs the command for the files, the mode and --pdf of the command line. Returns the exit
// status: 0, or 1 when a file could not be read (the others are still written) or standard
// output could not be written.
int runFormatCommand(const CommandLine& line);

}  // namespace kd
