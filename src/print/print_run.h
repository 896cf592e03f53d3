// A print run as the command loop starts it: the output device opened, the print job, the
// end code, the device closed and the printer-not-ready box; and R, the same run
// redirected into a new file.
#pragma once

namespace kd {

// The print item of the Print pull-down, Ctrl-P and the browser's own print keys.
void printRun();

// R and the Redirect item: asks for a file name (an existing file only after Y), creates
// the file and prints into it. The caller has made sure the cursor stands on a file.
void redirectToFile();

// The texts of the redirect dialog.
constexpr const char* REDIRECT_PROMPT = " Enter Filename to Redirect: > to:";
constexpr const char* FILE_EXISTS_QUESTION = " File Exist!  Overwrite? (y/n)";
constexpr const char* WRITE_PROTECT_TEXT = "WRITE PROTECT ON / Too many Files";
constexpr const char* WRITE_ERROR_TEXT = "WRITE ERROR!  Disk in drive? ";

}  // namespace kd
