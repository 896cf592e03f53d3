// The Session that runs the whole program. Kept apart from session.cpp so that tests which
// run a program of their own link without the program's subsystems.
#include <utility>

#include "platform/dos.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::test {

Session::Session(std::filesystem::path directory)
    : Session(SessionOptions{
          .program = [] { return runProgram(); },
          .enterDirectory =
              [](const std::filesystem::path& dir) {
                  dos::setHostWorkingDirectory(dir.string());
                  dos::resetDosState();
              },
          .reset = [] { resetProgramState(); },
          .directory = std::move(directory),
      }) {}

}  // namespace kd::test
