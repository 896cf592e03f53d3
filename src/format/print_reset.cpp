/*
 * Assigns over the existing job, so references taken earlier from printJobState() stay valid and
 * see start-up values.
 */
#include "format/print_reset.h"

#include "format/output_staging.h"
#include "format/print_host.h"
#include "format/print_job_state.h"

namespace kd {

void resetPrintState() {
    printJobState() = PrintJob{};
    resetOutputStaging();
    setPrintHost(nullptr);
    setOutputSink(nullptr);
}

}  // namespace kd
