#include <cstdio>
#include <string>

#include "core/settings.h"
#include "help/title_screen.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_main.h"
#include "shell/program.h"

namespace kd {
namespace {

constexpr int BANNER_COLUMN = 7;

// The end of the program as text for the terminal's normal screen, which the program's
// alternate screen covered while it ran.
std::string closingText() {
    if (settings.clearAtExit == 1) return "\x1b[H\x1b[2J";
    std::string text(BANNER_COLUMN, ' ');
    const CellStyle banner = styleFor(settings.highlightColour, colourModeFromEnvironment());
    appendSgr(text, nullptr, banner);
    text += PROGRAM_VERSION;
    text += "\x1b[0m\n";
    return text;
}

}  // namespace

int runProgramInTerminal() {
    const int code = runWithTerminal(runProgram);
    if (code != 0) return code;
    const std::string text = closingText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return code;
}

}  // namespace kd
