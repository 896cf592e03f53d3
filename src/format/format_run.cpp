/*
 * Drives the shared print job over a list of files, changing the global job state and settings for
 * the run only.
 */
#include "format/format_run.h"

#include "core/settings.h"
#include "format/output_staging.h"
#include "format/print_job_state.h"
#include "format/run_sequence.h"

namespace kd {

std::vector<FormatFailure> formatFiles(const std::vector<std::string>& hostPaths, FormatAs as) {
    PrintJob& job = printJobState();
    job.redirecting = as == FormatAs::redirected;
    job.pageNumber = 1;
    // Nobody answers sheet prompts here.
    const uint8_t singleSheet = settings.singleSheet;
    settings.singleSheet = 0;
    beginPrintRun();
    std::vector<FormatFailure> failures;
    for (const std::string& path : hostPaths) {
        const CopyOutcome outcome = printNamedFile(path, FileNaming::hostPath);
        // Checked before the outcome, so a failed write ends the run without listing its file;
        // callers must check writeFailed themselves.
        if (printerOutput().writeFailed) break;
        if (outcome.end == CopyEnd::failed) failures.push_back({path, outcome.reason});
    }
    endPrintRun();
    // saveSettings writes the whole record, so a 0 left here could reach the user's file.
    settings.singleSheet = singleSheet;
    job.redirecting = false;
    return failures;
}

}  // namespace kd
