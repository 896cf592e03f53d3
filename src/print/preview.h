// The page-count preview: the file under the cursor counted in each of the four print
// modes with every other setting as it stands; nothing is written anywhere.
#pragma once

namespace kd {

// Counts the pages of the file under the browser cursor (its name becomes the job's
// fileName) and shows them until a key or the right button.
void previewPageCounts();

}  // namespace kd
