/*
 * Sends the formatted bytes of the listed files to standard output or, with --pdf, through a
 * handle that renders them, then turns failures into messages and an exit status.
 */
#include "shell/format_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings.h"
#include "format/format_run.h"
#include "format/output_staging.h"
#include "format/print_job_state.h"
#include "platform/cups_target.h"
#include "platform/dos.h"
#include "shell/quoted_name.h"
#include "shell/startup_settings.h"

namespace kd {

int runFormatCommand(const CommandLine& line) {
    loadStartupSettings();
    // Set after the load, which would otherwise put the file's mode back; mode 0 counts as given,
    // since the optional is tested and not its value.
    if (line.mode) settings.printMode = *line.mode;
    printerOutput().outputHandle = dos::STDOUT_HANDLE;
    if (line.pdf) {
        // The same bytes, rendered to PDF pages behind the handle.
        const dos::DosResult<dos::Handle> pdf = dos::openPdfOnStandardOutput();
        if (!pdf.ok()) {
            std::fprintf(stderr, "kordane: cannot render PDF: %s\n", dos::printerReport().cause.c_str());
            return 1;
        }
        printerOutput().outputHandle = pdf.value;
    }
    // The PDF shows the pages a pdf: device prints: the printed run's bytes, codes included.
    const std::vector<FormatFailure> failures =
        formatFiles(line.files, line.pdf ? FormatAs::printed : FormatAs::redirected);
    for (const FormatFailure& failure : failures)
        std::fprintf(stderr, "kordane: %s: %s\n", quotedName(failure.fileName).c_str(),
                     failure.reason.c_str());
    // Without --pdf the test stops at its first half and standard output stays open; with it, a
    // failed close counts as a failed write.
    const bool finished = !line.pdf || dos::closeFile(printerOutput().outputHandle).ok();
    if (printerOutput().writeFailed || !finished) {
        std::fputs("kordane: standard output could not be written\n", stderr);
        return 1;
    }
    return failures.empty() ? 0 : 1;
}

}  // namespace kd
