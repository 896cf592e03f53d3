/*
 * Prints the two fixed answers of the command line, the usage text and the version, on standard
 * output. Neither function loads settings or touches the screen, and both return 0.
 */
#include "shell/help_command.h"

#include <cstdio>
#include <string_view>

#include "help/title_screen.h"

namespace kd {
namespace {

// Ties the two version texts together when compiling: PROGRAM_VERSION, which the closing banner
// shows, must end with the number that --version prints, so changing one alone stops the build.
static_assert(std::string_view(PROGRAM_VERSION).ends_with(VERSION_NUMBER));

// The adjacent literals join into one string, so each line needs its own \n. The text repeats
// facts kept elsewhere and must change with them: modes 0 to 3 match PRINT_MODES in the preview
// command, and statuses 0 and 1 match what the print, preview and format commands return.
constexpr const char* HELP_TEXT =
    "Usage: kordane\n"
    "  or:  kordane --print [--mode N] [--copies N] [--device DEV] FILE...\n"
    "  or:  kordane --preview [--mode N] FILE...\n"
    "  or:  kordane --format [--mode N] [--pdf] FILE...\n"
    "  or:  kordane --check-terminal\n"
    "Browse, view and print text files on a character printer: without options, the\n"
    "full-screen program in this terminal.\n"
    "\n"
    "  --print           print the FILEs as the Print menu does: the start codes,\n"
    "                    each file with its header when headers are on, the end code\n"
    "  --preview         for each FILE a line of its page counts in print modes\n"
    "                    0 to 3 (in mode N alone with --mode), then its name\n"
    "  --format          write to standard output the bytes a print of the FILEs\n"
    "                    redirected into a file would write\n"
    "  --mode N          print mode N instead of the settings' one: 0 keeps blank\n"
    "                    lines and form feeds, 1 makes pages of the set length,\n"
    "                    2 as 1 with at most one blank line in a row, 3 with none\n"
    "  --copies N        print each FILE N times (1 to 99)\n"
    "  --device DEV      print to DEV instead of the set device: a device name\n"
    "                    (LPT1, PRN, COM1...), cups: or cups:QUEUE, or a path\n"
    "  --pdf             with --format, the bytes rendered to PDF pages\n"
    "  --check-terminal  show the terminal's test card: glyphs, colours, keys, mouse\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The settings are read as at start-up (KORDDATA, or ~/.config/kordane/); devices\n"
    "lead where KORDDEVICES says. Progress and errors go to standard error; Ctrl-C\n"
    "ends a print as Esc, Esc does: the page is ejected and the end code sent.\n"
    "Exit status: 0 when all went well, 1 when a file could not be read or the\n"
    "printer or standard output did not take every byte, 2 for a wrong command line.\n"
    "The manual page, kordane(1), says more.\n";

}  // namespace

int showHelp() {
    // fputs writes the text as it stands: a percent sign added to the help would not be read as a
    // format, and no newline is added after the last one.
    std::fputs(HELP_TEXT, stdout);
    return 0;
}

int showVersion() {
    // The program name is part of the format; only the number comes from VERSION_NUMBER, so the
    // line has the form of a name, a space and the number.
    std::printf("kordane %s\n", VERSION_NUMBER);
    return 0;
}

}  // namespace kd
