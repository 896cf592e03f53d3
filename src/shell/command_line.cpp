#include "shell/command_line.h"

#include <algorithm>
#include <cstdio>

#include "core/settings.h"
#include "platform/command_options.h"
#include "platform/interrupts.h"
#include "platform/terminal/terminal_main.h"
#include "print/print_dialogs.h"
#include "shell/format_command.h"
#include "shell/help_command.h"
#include "shell/preview_command.h"
#include "shell/print_command.h"
#include "shell/program.h"

namespace kd {
namespace {

// The ids start at 0, which leaves -1 free to mean that no command option was given.
enum OptionId { HELP, VERSION, CHECK_TERMINAL, FORMAT, PRINT, PREVIEW, MODE, COPIES, DEVICE, PDF };

// Names stand here without their dashes; optionName puts them back for the messages.
constexpr OptionSpec OPTIONS[] = {
    {"help", OptionArgument::none, HELP},
    {"version", OptionArgument::none, VERSION},
    {"check-terminal", OptionArgument::none, CHECK_TERMINAL},
    {"format", OptionArgument::none, FORMAT},
    {"print", OptionArgument::none, PRINT},
    {"preview", OptionArgument::none, PREVIEW},
    {"mode", OptionArgument::required, MODE},
    {"copies", OptionArgument::required, COPIES},
    {"device", OptionArgument::required, DEVICE},
    {"pdf", OptionArgument::none, PDF},
};

// The options that choose what the program does, and what each chooses; --help, then
// --version, win over the others.
struct CommandOption {
    OptionId id;
    CommandKind command;
};
// The order of the rows is the order of priority: chooseCommand takes the given row that stands
// first, so help and version must stay at the top.
constexpr CommandOption COMMAND_OPTIONS[] = {
    {HELP, CommandKind::help},
    {VERSION, CommandKind::version},
    {CHECK_TERMINAL, CommandKind::checkTerminal},
    {FORMAT, CommandKind::format},
    {PRINT, CommandKind::print},
    {PREVIEW, CommandKind::preview},
};

// One bit for each command, so that a set of them fits in one number: format is 16, print 32 and
// preview 64, which makes FILE_COMMANDS 112.
constexpr unsigned commandBit(CommandKind command) { return 1u << unsigned(command); }

// The commands that read files and need at least one.
constexpr unsigned FILE_COMMANDS =
    commandBit(CommandKind::format) | commandBit(CommandKind::print) | commandBit(CommandKind::preview);

// An option that goes with some commands, and those commands as the message names them.
struct SettingOption {
    OptionId id;
    unsigned commands;  // commandBit of each
    const char* with;
};
// An option without a row here passes takeSetting's check with any command, so a new setting
// option needs one.
constexpr SettingOption SETTING_OPTIONS[] = {
    {MODE, FILE_COMMANDS, "--format, --print or --preview"},
    {COPIES, commandBit(CommandKind::print), "--print"},
    {DEVICE, commandBit(CommandKind::print), "--print"},
    {PDF, commandBit(CommandKind::format), "--format"},
};

// Gives the option as the user types it, or an empty string for an id outside the table, such as
// -1.
std::string optionName(int id) {
    for (const OptionSpec& spec : OPTIONS)
        if (spec.id == id) return std::string("--") + spec.name;
    return {};
}

// A whole number of at most three decimal digits within the limits, or nothing.
std::optional<int> numberIn(const std::string& text, int least, int most) {
    // The length limit keeps stoi within range, and the digit test rules out signs and spaces.
    // Leading zeros are allowed within the three digits: "007" is 7, but "0007" is refused.
    const bool digits = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::nullopt;
    const int value = std::stoi(text);
    if (value < least || value > most) return std::nullopt;
    return value;
}

// The command the options choose (its option in optionId, -1 for none); an error when
// two different ones are given.
std::string chooseCommand(const std::vector<ScannedOption>& options, CommandKind& command, int& optionId) {
    // Holds pointers into COMMAND_OPTIONS, so comparing two entries compares their places in the
    // table. Repeating an option adds nothing: --print --print is one command, not a conflict.
    std::vector<const CommandOption*> given;  // in the order of the command line, each once
    for (const ScannedOption& option : options)
        for (const CommandOption& candidate : COMMAND_OPTIONS)
            if (candidate.id == option.id && std::find(given.begin(), given.end(), &candidate) == given.end())
                given.push_back(&candidate);
    // Without a command option, command and optionId keep the values the caller gave them.
    if (given.empty()) return {};
    const auto chosen = std::min_element(given.begin(), given.end());  // the table's order
    command = (*chosen)->command;
    optionId = (*chosen)->id;
    // Help and version override a conflict instead of reporting it. For --print --format the row
    // chosen is format, but the message names --print first, in the order typed.
    if (given.size() > 1 && command != CommandKind::help && command != CommandKind::version)
        return optionName(given[0]->id) + " and " + optionName(given[1]->id) + " cannot be used together";
    return {};
}

// Takes the value of an option that goes with the command into the command line.
std::string takeSetting(const ScannedOption& option, CommandLine& line) {
    for (const SettingOption& setting : SETTING_OPTIONS)
        if (setting.id == option.id && !(setting.commands & commandBit(line.command)))
            return optionName(option.id) + " goes only with " + setting.with;
    switch (option.id) {
        case MODE: {
            const std::optional<int> mode = numberIn(option.value, 0, PRINT_MODE_COUNT - 1);
            if (!mode) return "invalid print mode '" + option.value + "' (0 to 3)";
            line.mode = uint8_t(*mode);
            break;
        }
        case COPIES:
            line.copies = numberIn(option.value, 1, MAX_COPIES);
            if (!line.copies) return "invalid number of copies '" + option.value + "' (1 to 99)";
            break;
        case DEVICE:
            if (option.value.empty()) return "option '--device' needs a printer";
            line.device = option.value;
            break;
        case PDF: line.pdf = true; break;
        default: break;
    }
    return {};
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    CommandLine& line = parsed.line;
    const OptionScan scan = scanOptions(argc, argv, OPTIONS);
    parsed.error = scan.error;
    if (!parsed.error.empty()) return parsed;
    int commandOption = -1;
    parsed.error = chooseCommand(scan.options, line.command, commandOption);
    // Help and version return before settings and operands are looked at, so --help --copies abc
    // still shows the help. An error from scanOptions has already returned by then.
    if (!parsed.error.empty() || line.command == CommandKind::help || line.command == CommandKind::version)
        return parsed;
    for (const ScannedOption& option : scan.options) {
        parsed.error = takeSetting(option, line);
        if (!parsed.error.empty()) return parsed;
    }
    line.files = scan.operands;
    const bool takesFiles = FILE_COMMANDS & commandBit(line.command);
    // A command that takes files can only come from an option, so commandOption is not -1 here.
    // The other commands accept no operand, and neither does a start without options: a lone file
    // name is reported as an unexpected argument.
    if (takesFiles && line.files.empty())
        parsed.error = optionName(commandOption) + " needs at least one FILE";
    else if (!takesFiles && !line.files.empty())
        parsed.error = "unexpected argument '" + line.files.front() + "'";
    return parsed;
}

int runCommandLine(int argc, char** argv) {
    // Every command writes to pipes (a printer's, standard output): a reader that goes
    // away is a failed write, never the end of the program.
    installCriticalErrorHandler();
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kordane: %s\nTry 'kordane --help' for more information.\n",
                     parsed.error.c_str());
        return EXIT_USAGE;
    }
    switch (parsed.line.command) {
        case CommandKind::help: return showHelp();
        case CommandKind::version: return showVersion();
        case CommandKind::checkTerminal: return runCheckTerminal();
        case CommandKind::format: return runFormatCommand(parsed.line);
        case CommandKind::print: return runPrintCommand(parsed.line);
        case CommandKind::preview: return runPreviewCommand(parsed.line);
        case CommandKind::program: break;
    }
    return runProgramInTerminal();
}

}  // namespace kd
