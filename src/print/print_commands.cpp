/*
 * Binds the print features to the browser's command keys and to the Print pull-down. Each handler
 * finishes its work first and then returns the pass the loop makes next: R on a file and Ctrl-P
 * let afterRun decide, the rest ask for waitPass.
 */
#include "print/print_commands.h"

#include "browser/browser_screen.h"
#include "browser/file_info.h"
#include "core/command_table.h"
#include "core/loop_signals.h"
#include "format/print_job_state.h"
#include "print/layout_options.h"
#include "print/output_device.h"
#include "print/preview.h"
#include "print/print_dialogs.h"
#include "print/print_menu.h"
#include "print/print_run.h"
#include "screen/keyboard.h"
#include "screen/menu_table.h"

namespace kd {
namespace {

LoopStep afterRun() { return loopSignals().rescanRequested ? LoopStep::fullPass : LoopStep::waitPass; }

// R: only a file can be printed into a file.
LoopStep redirectCommand() {
    if (cursorEntryKind() != CursorEntry::file) {
        notPrintableNotice();
        return LoopStep::waitPass;
    }
    redirectToFile();
    return afterRun();
}

// Ctrl-P: the port name derived again, then a run that asks for a page range.
LoopStep printPageRange() {
    refreshOutputPort();
    // Must be set before printRun: with it printJob passes over the tagged cells and goes to the
    // file under the cursor, asking askPageRange first.
    printJobState().pageRangeRequest = true;
    printRun();
    return afterRun();
}

LoopStep layoutCommand() {
    layoutOptions();
    // The frame shows margins and switches, which the options may just have changed.
    drawBrowserFrame();
    return LoopStep::waitPass;
}

LoopStep previewCommand() {
    previewPageCounts();
    return LoopStep::waitPass;
}

LoopStep copiesCommand() {
    askCopies();
    return LoopStep::waitPass;
}

}  // namespace

void registerPrintCommands() {
    setMenuAction(PullDownId::print, runPrintMenu);
    setCommand('R', redirectCommand);
    setCommand(CHAR_CTRL_P, printPageRange);
    setCommand(extendedCommand(SCAN_F2), layoutCommand);
    setCommand(extendedCommand(SCAN_ALT_P), previewCommand);
    setCommand('#', copiesCommand);
}

}  // namespace kd
