// The one sequence every print run is made of, whatever starts it (the print run and the
// redirect command on the screen, the page-count preview, `kordane --format`): the start
// codes, each file copy with its header, text and end-of-file bytes, and the end code.
#pragma once

#include <string>

namespace kd {

// How a file copy ended.
enum class CopyEnd {
    finished,  // read to its end, or stopped for this file only (Esc, T; a sheet)
    stopAll,   // Esc, Esc: the page was ejected and the run ends
    failed,    // the file could not be opened or read, a write failed, or Esc at the first
               // sheet: the run ends
};

struct CopyOutcome {
    CopyEnd end = CopyEnd::finished;
    std::string reason;  // why it failed, for a report
};

// The codes sent once at the start of a run (none in a redirected run with
// skipCodesOnRedirect 1; nothing reaches the device while counting).
void beginPrintRun();

// Prints one copy of the file into the output handle, through the installed print host.
// The page number is left as the copy ended it.
CopyOutcome printFileCopy(const std::string& fileName);

// Sends the end code unless the run ended in a way that forbids it: nothing opened or
// counted only, a failed write of text or of the last codes, Esc at a sheet, or a
// redirected run with skipCodesOnRedirect 1.
void endPrintRun();

}  // namespace kd
