// The Session that runs the whole program, and the options it runs with. Kept apart from
// session.cpp so that tests which run a program of their own link without the program's
// subsystems.
#include <utility>

#include "platform/dos.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::test {

SessionOptions programOptions(std::filesystem::path directory, DisplayType display) {
    return SessionOptions{
        .program = [] { return runProgram(); },
        .enterDirectory =
            [](const std::filesystem::path& dir) {
                dos::setHostWorkingDirectory(dir.string());
                dos::resetDosState();
            },
        .reset = [] { resetProgramState(); },
        .directory = std::move(directory),
        .display = display,
    };
}

Session::Session(std::filesystem::path directory) : Session(programOptions(std::move(directory))) {}

}  // namespace kd::test
