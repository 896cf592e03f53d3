/*
 * Opens the terminal, installs the console over it and runs the program, turning a lost terminal
 * into exit code 1 and an end at the size notice into 0.
 */
#include "platform/terminal/terminal_main.h"

#include <cstdio>
#include <memory>

#include "platform/terminal/terminal_console.h"

namespace kd {

int runWithTerminal(int (*program)()) {
    Tty tty;
    if (!tty.open()) {
        std::fprintf(stderr, "kordane: there is no terminal to run in\n");
        return 1;
    }
    int code = 1;
    try {
        installConsole(std::make_unique<TerminalConsole>(tty, TerminalOptions::fromEnvironment()));
        code = program();
    } catch (const TerminalLost&) {
        code = 1;
    } catch (const EndedAtSizeNotice&) {
        code = 0;
    }
    // The console keeps a reference to tty, a local here, so it must not stay installed past this
    // function.
    installConsole(nullptr);
    tty.leave();
    return code;
}

}  // namespace kd
