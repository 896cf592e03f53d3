// kordane: the program, or one of its two tools (--check-terminal, --format).
#include <cstdio>
#include <cstring>

#include "platform/terminal/terminal_main.h"
#include "shell/format_command.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--check-terminal") == 0) return kd::runCheckTerminal();
    if (argc >= 2 && std::strcmp(argv[1], "--format") == 0) return kd::runFormatCommand(argc - 2, argv + 2);
    if (argc >= 2) {
        std::fprintf(
            stderr,
            "kordane takes no arguments (options: --check-terminal, --format [--pdf] [--mode N] FILE...)\n");
        return 2;
    }
    return kd::runProgramInTerminal();
}
