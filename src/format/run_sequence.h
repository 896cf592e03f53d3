// A print run as every caller makes it (the print run and the redirect command on the
// screen, the page-count preview, `kordane --format`): the start codes, each named file
// opened and printed through printFileCopy with its header and end-of-file bytes, and the
// end code.
#pragma once

#include <string>

namespace kd {

// How a file of the run ended.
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

// How a file of the run is named: by a DOS path (a name from the browser), or by a host
// path as the shell gives it (a command-line argument: no drives, backslashes or devices).
enum class FileNaming { dosPath, hostPath };

// Opens the file and prints one copy of it into the output handle through the installed
// print host: the host's print window around it, the first sheet asked for, the header when
// headers are on (with the file's 8.3 name), the end-of-file bytes of a printed or a
// redirected run.
CopyOutcome printNamedFile(const std::string& fileName, FileNaming naming = FileNaming::dosPath);

// Sends the end code unless the run ended in a way that forbids it: counted only, a
// failed write of text or of the last codes, Esc at a sheet, or a redirected run with
// skipCodesOnRedirect 1.
void endPrintRun();

}  // namespace kd
