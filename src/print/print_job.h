// The print job: which files a run prints and how often -- the tagged cells of the page
// in grid order, each as often as its copy count says, or the one file under the cursor
// -- with the tags going as each file is taken.
#pragma once

#include <string>
#include <vector>

namespace kd {

// Runs one print run into the open output handle. Its effects on printStop, writeFailed
// and outputFault tell the caller how it ended. The cursor is left on the first cell.
void printJob();

// Makes name (cut at 65 characters) the job's fileName.
void setPrintFileName(const std::string& name);

// The names of the files the run will print: the tagged cells in grid order, or the cell
// under the cursor when none is tagged (read without changing the page).
std::vector<std::string> filesOfRun();

// The first of filesOfRun.
std::string firstFileOfRun();

}  // namespace kd
