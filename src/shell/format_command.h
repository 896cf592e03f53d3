// kordane --format [--pdf] [--mode N] FILE...: the bytes a redirected print of the files
// would write, on standard output, with the settings loaded as at start-up and no screen;
// with --pdf those bytes rendered to PDF pages as a pdf: printer device prints them.
#pragma once

namespace kd {

// Runs the command for the arguments after "--format". Returns the exit status: 0, 1 when
// a file could not be read (the others are still written), 2 for a wrong command line.
int runFormatCommand(int argc, char** argv);

}  // namespace kd
