// kordane: the program, or one of the commands its command line names.
#include "shell/command_line.h"

int main(int argc, char** argv) { return kd::runCommandLine(argc, argv); }
