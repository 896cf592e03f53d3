#include "shell/help_command.h"

#include <cstdio>
#include <string_view>

#include "help/title_screen.h"

namespace kd {
namespace {

static_assert(std::string_view(PROGRAM_VERSION).ends_with(VERSION_NUMBER));

constexpr const char* HELP_TEXT =
    "Usage: kordane\n"
    "  or:  kordane --format [--mode N] [--pdf] FILE...\n"
    "  or:  kordane --check-terminal\n"
    "Browse, view and print text files on a character printer: without options, the\n"
    "full-screen program in this terminal.\n"
    "\n"
    "  --format          write to standard output the bytes a print of the FILEs\n"
    "                    redirected into a file would write\n"
    "  --mode N          print mode N instead of the settings' one: 0 keeps blank lines\n"
    "                    and form feeds, 1 makes pages of the set length, 2 as 1 with at\n"
    "                    most one blank line in a row, 3 as 1 with none\n"
    "  --pdf             with --format, the bytes rendered to PDF pages\n"
    "  --check-terminal  show the terminal's test card: glyphs, colours, keys, mouse\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The settings are read as at start-up (KORDDATA, or ~/.config/kordane/).\n"
    "Exit status: 0 when all went well, 1 when a file could not be read or written,\n"
    "2 for a wrong command line.\n"
    "The manual page, kordane(1), says more.\n";

}  // namespace

int showHelp() {
    std::fputs(HELP_TEXT, stdout);
    return 0;
}

int showVersion() {
    std::printf("kordane %s\n", VERSION_NUMBER);
    return 0;
}

}  // namespace kd
