// kordane --print [--mode N] [--copies N] [--device DEV] FILE...: the files printed by the
// browser's print run with no screen: the start codes once, each file copy with its
// header when headers are on, the end code, to the set device or DEV. Progress and errors
// go to standard error; Ctrl-C ends the run as Esc, Esc does.
#pragma once

#include "shell/command_line.h"

namespace kd {

// Runs the command. Returns the exit status: 0 when the device took every byte of every
// file, 1 otherwise (a file that cannot be read, a printer not ready, an interrupted run).
int runPrintCommand(const CommandLine& line);

}  // namespace kd
