#include "platform/command_options.h"

#include <getopt.h>

namespace kd {
namespace {

constexpr int LONG_OPTION_BASE = 0x100;

// The names an abbreviation could stand for.
std::vector<std::string_view> namesFor(std::string_view typed, std::span<const OptionSpec> specs) {
    std::vector<std::string_view> names;
    for (const OptionSpec& spec : specs)
        if (std::string_view(spec.name).starts_with(typed)) names.emplace_back(spec.name);
    return names;
}

// Why getopt_long refused the argument it has just read.
std::string refusal(int result, std::string_view argument, std::span<const OptionSpec> specs) {
    const std::string quoted = "'" + std::string(argument) + "'";
    if (!argument.starts_with("--")) return "invalid option " + quoted;
    const size_t equals = argument.find('=');
    const std::vector<std::string_view> names = namesFor(argument.substr(2, equals - 2), specs);
    if (result == ':') return "option " + quoted + " requires an argument";
    if (names.size() == 1 && equals != std::string_view::npos)
        return "option '--" + std::string(names[0]) + "' does not take an argument";
    if (names.size() > 1) return "option " + quoted + " is ambiguous";
    return "unrecognized option " + quoted;
}

}  // namespace

OptionScan scanOptions(int argc, char** argv, std::span<const OptionSpec> specs) {
    // getopt_long reports a long option by a value past every character, so that an error
    // tells a short option (optopt its letter) from a long one.
    std::vector<option> table;
    for (size_t i = 0; i < specs.size(); ++i)
        table.push_back({specs[i].name,
                         specs[i].argument == OptionArgument::required ? required_argument : no_argument,
                         nullptr, LONG_OPTION_BASE + int(i)});
    table.push_back({nullptr, 0, nullptr, 0});
    OptionScan scan;
    // The messages are the program's own; optind 0 starts getopt afresh for each scan.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int result = getopt_long(argc, argv, ":", table.data(), nullptr);
        if (result == -1) break;
        if (result == '?' || result == ':') {
            // A short option is reported by its letter, a long one by its whole argument.
            const bool shortOption = optopt > 0 && optopt < LONG_OPTION_BASE;
            const std::string argument = shortOption ? std::string("-") + char(optopt) : argv[optind - 1];
            scan.error = refusal(result, argument, specs);
            return scan;
        }
        scan.options.push_back({specs[size_t(result - LONG_OPTION_BASE)].id, optarg ? optarg : ""});
    }
    for (int i = optind; i < argc; ++i) scan.operands.emplace_back(argv[i]);
    return scan;
}

}  // namespace kd
