/*
 * Holds the one print job, a local static built on first use, and resets it together with the
 * output staging, progress bar, print host and output sink.
 */
#include "print/print_job_state.h"

#include "print/line_formatter.h"
#include "print/output_staging.h"
#include "print/print_host.h"
#include "print/progress_bar.h"

namespace kd {

PrintJob& printJobState() {
    static PrintJob job;
    return job;
}

bool copyStopped() {
    const PrintJob& job = printJobState();
    return printerOutput().writeFailed || job.pastLastPage || job.printStop != STOP_NONE;
}

void resetPrintState() {
    // Assigned in place, so references already handed out stay valid.
    printJobState() = PrintJob{};
    resetOutputStaging();
    resetProgress();
    setPrintHost(nullptr);
    setOutputSink(nullptr);
}

}  // namespace kd
