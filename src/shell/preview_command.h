// kordane --preview [--mode N] FILE...: the page-count preview for scripts, on standard
// output: for each file one line of its page counts in print modes 0 to 3 (or in mode N
// alone), as the preview counts them, and the file's name.
#pragma once

#include "shell/command_line.h"

namespace kd {

// Runs the command. Returns the exit status: 0, or 1 when a file could not be read (the
// others are still counted).
int runPreviewCommand(const CommandLine& line);

}  // namespace kd
