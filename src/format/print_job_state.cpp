/*
 * Keeps the single job in a function-local static, built on the first call.
 */
#include "format/print_job_state.h"

namespace kd {

PrintJob& printJobState() {
    static PrintJob job;
    return job;
}

}  // namespace kd
