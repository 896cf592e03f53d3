#include "print/print_job.h"

#include <algorithm>
#include <cstring>

#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "format/print_job_state.h"
#include "format/run_sequence.h"
#include "print/print_dialogs.h"

namespace kd {
namespace {

bool onGrid(const GridCell& cell) { return cell.column <= GRID_LAST_COLUMN && !cellEmpty(cell); }

// Prints one copy of fileName, with the error beep when it failed.
CopyEnd printOneCopy() {
    const CopyOutcome outcome = printNamedFile(printJobState().fileName);
    if (outcome.end == CopyEnd::failed) beep(BEEP_ERROR);
    return outcome.end;
}

// A file that could not be printed keeps its tag and its count, so no tag is lost.
void retag(const GridCell& cell, uint8_t copies) {
    toggleTag(cell);
    copyCounts()[cellIndex(cell)] = copies;
    paintCell(cell, settings.normalColour);
}

// Every copy of the tagged file under the cursor, then the cursor moves on; false when the
// run must end.
bool printTaggedFile(const std::string& name) {
    PrintJob& job = printJobState();
    job.taggedFound = true;
    showCopies();
    const uint8_t copies = copyCounts()[cellIndex(cursor())];
    const GridCell taken = cursor();
    toggleTag(taken);
    paintCell(taken, settings.normalColour);
    const GridCell searchCell = nextCellInFillOrder(taken);
    cursor() = searchCell;
    setPrintFileName(name);
    for (;;) {
        const CopyEnd end = printOneCopy();
        cursor() = searchCell;
        if (end == CopyEnd::failed) retag(taken, copies);
        if (end != CopyEnd::finished) return false;
        --job.copiesLeft;
        if (job.copiesLeft <= 0 || job.printStop != STOP_NONE) return true;
    }
}

// The file under the cursor the run was started on, once, after the questions it needs.
void printSingleFile(const GridCell& userCursor) {
    PrintJob& job = printJobState();
    cursor() = userCursor;
    setPrintFileName(readCellName(userCursor));
    if (!job.redirecting && !job.countingOnly && !confirmPrintFile()) return;
    if (job.pageRangeRequest && !askPageRange()) return;
    job.singleFileRun = true;
    job.copiesLeft = 1;
    printOneCopy();
}

}  // namespace

void setPrintFileName(const std::string& name) {
    PrintJob& job = printJobState();
    std::memset(job.fileName, 0, FILE_NAME_BYTES);
    std::memcpy(job.fileName, name.data(), std::min(name.size(), FILE_NAME_BYTES - 1));
}

std::vector<std::string> filesOfRun() {
    std::vector<std::string> names;
    for (GridCell cell{}; onGrid(cell); cell = nextCellInFillOrder(cell)) {
        if (cellTagged(cell)) names.push_back(readCellName(cell));
        if (cell == dirTable().lastCell) break;
    }
    if (names.empty()) names.push_back(readCellName(cursor()));
    return names;
}

std::string firstFileOfRun() { return filesOfRun().front(); }

void printJob() {
    PrintJob& job = printJobState();
    const GridCell userCursor = cursor();
    cursor() = GridCell{};
    if (job.redirecting) job.copiesLeft = 1;
    beginPrintRun();
    for (;;) {
        std::string name;
        bool found = false;
        if (job.pageRangeRequest) {
            job.skippingPages = true;
        } else {
            job.printStop = STOP_NONE;
            found = onGrid(cursor()) && findNextTagged(name);
        }
        if (onGrid(cursor())) paintCell(cursor(), settings.normalColour);
        if (found) {
            if (!printTaggedFile(name)) break;
            continue;
        }
        // After tagged files the run is over: the confirmation would decline, and a
        // redirected run would write the cursor's file a second time.
        if (!job.taggedFound) printSingleFile(userCursor);
        break;
    }
    cursor() = GridCell{};
}

}  // namespace kd
