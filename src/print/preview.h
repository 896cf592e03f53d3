// The page-count preview: the file under the cursor counted in each of the four print
// modes with every other setting as it stands; nothing is written anywhere.
#pragma once

namespace kd {

// Counts the pages of the file named in the job's fileName (read from the cursor cell by
// the caller) and shows them until a key or the right button.
void previewPageCounts();

}  // namespace kd
