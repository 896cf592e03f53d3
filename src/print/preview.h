// The page-count preview: the file under the cursor counted in each of the four print
// modes with every other setting as it stands; nothing is written anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "format/run_sequence.h"

namespace kd {

// The pages a file takes in one print mode, as the preview counts them.
struct PageCount {
    uint32_t pages = 1;
    CopyOutcome outcome;  // failed when the file could not be opened or read
};

// Counts the pages of a file in one print mode with every other setting as it stands and
// nothing written; the caller has set countingOnly. The installed print host sees each
// page begin and may stop the count (printStop STOP_THIS_FILE).
PageCount countPages(const std::string& fileName, uint8_t mode, FileNaming naming = FileNaming::dosPath);

// Counts the pages of the file under the browser cursor (its name becomes the job's
// fileName) and shows them until a key or the right button.
void previewPageCounts();

}  // namespace kd
