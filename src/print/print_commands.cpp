#include "print/print_commands.h"

#include "browser/browser_screen.h"
#include "browser/file_info.h"
#include "core/command_table.h"
#include "print/print_job_state.h"
#include "screen/keyboard.h"

namespace kd {
namespace {

// R: only a file can be printed into a file.
LoopStep redirectCommand() {
    if (cursorEntryKind() != CursorEntry::file) notPrintableNotice();
    return LoopStep::waitPass;
}

// Ctrl-P prints at once (the browser has set printNowRequested) and asks for a page range.
// Stepping the output port three times comes back to the same port, so the port is left.
LoopStep printNowCommand() {
    printJobState().pageRangeRequest = true;
    return LoopStep::waitPass;
}

}  // namespace

void registerPrintCommands() {
    setCommand('R', redirectCommand);
    setCommand(CHAR_CTRL_P, printNowCommand);
}

}  // namespace kd
