// The command line: the program takes no arguments, or one of its commands for scripts
// and the options that go with it. Read with getopt's rules; a wrong command line gets
// one line naming what is wrong, the hint to --help, and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kd {

enum class CommandKind { program, help, version, checkTerminal, format, print, preview };

// What the command line asks for.
struct CommandLine {
    CommandKind command = CommandKind::program;
    std::optional<uint8_t> mode;        // --mode: a print mode in place of the settings' one
    bool pdf = false;                   // --pdf: the bytes rendered to PDF pages
    std::optional<int> copies;          // --copies: copies of each file
    std::optional<std::string> device;  // --device: the printer in place of the set device
    std::vector<std::string> files;
};

struct ParsedCommandLine {
    CommandLine line;
    std::string error;  // empty, or the message for a wrong command line (no program name)
};

// Exit status of a wrong command line.
constexpr int EXIT_USAGE = 2;

ParsedCommandLine parseCommandLine(int argc, char** argv);

// Reads the command line and runs what it asks for; returns the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace kd
