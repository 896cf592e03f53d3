// The command line read the way getopt-style tools read it: long options, "--name=value"
// or "--name value", unambiguous abbreviations, operands anywhere, "--" ending the options.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kd {

enum class OptionArgument { none, required };

// One long option the program knows; id is what the scan reports for it.
struct OptionSpec {
    const char* name;
    OptionArgument argument;
    int id;
};

// An option met on the command line, with its value when it takes one.
struct ScannedOption {
    int id = 0;
    std::string value;
};

struct OptionScan {
    std::vector<ScannedOption> options;  // in the order given
    std::vector<std::string> operands;   // the arguments that are no options
    std::string error;                   // empty, or why the command line is wrong, as one phrase
};

// Reads argv (argv[0] is the program) against the known options. Reading stops at the
// first wrong option, whose error names it ("unrecognized option '--x'", "option '--mode'
// requires an argument").
OptionScan scanOptions(int argc, char** argv, std::span<const OptionSpec> specs);

}  // namespace kd
