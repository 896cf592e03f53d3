/*
 * Counts the pages of each file in the chosen print modes and prints one line per file. The list
 * of modes is built once and used for every file, while a counting flag in the shared print job
 * state is held on around the loop.
 */
#include "shell/preview_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "format/print_job_state.h"
#include "print/preview.h"
#include "shell/quoted_name.h"
#include "shell/startup_settings.h"

namespace kd {
namespace {

constexpr uint8_t PRINT_MODES = 4;

// The counts of one file in the modes, as "3 3 2 2"; false (reported) when it could not
// be read.
bool countFile(const std::string& file, const std::vector<uint8_t>& modes, std::string& counts) {
    for (const uint8_t mode : modes) {
        const PageCount count = countPages(file, mode, FileNaming::hostPath);
        if (count.outcome.end == CopyEnd::failed) {
            std::fprintf(stderr, "kordane: %s: %s\n", quotedName(file).c_str(), count.outcome.reason.c_str());
            return false;
        }
        // A space follows each count, so 3 and 2 give "3 2 " and the caller adds the name
        // directly.
        counts += std::to_string(count.pages) + " ";
    }
    return true;
}

}  // namespace

int runPreviewCommand(const CommandLine& line) {
    loadStartupSettings();
    std::vector<uint8_t> modes;
    // Without --mode the list is 0, 1, 2, 3; --mode 2 leaves 2 alone.
    for (uint8_t mode = 0; mode < PRINT_MODES; ++mode)
        if (!line.mode || *line.mode == mode) modes.push_back(mode);
    printJobState().countingOnly = true;
    int status = 0;
    for (const std::string& file : line.files) {
        std::string counts;
        if (countFile(file, modes, counts))
            std::printf("%s%s\n", counts.c_str(), file.c_str());
        else
            status = 1;
    }
    printJobState().countingOnly = false;
    // Output is buffered, so a write error may show only at the flush; ferror catches an earlier
    // one.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kordane: standard output could not be written\n", stderr);
        return 1;
    }
    return status;
}

}  // namespace kd
