// The statistics window of a file, and the measurement the print job asks for; the counts
// themselves are format/text_stats.h's.
#pragma once

#include "format/text_stats.h"

namespace kd {

// Draws the statistics window for the file under the browser cursor; waits for a key or a click.
void showFileStats();
// The same analysis and window for the file named, closed at once; afterwards fileStats()
// holds hasLeftMargin and leftMarginWidth as shown. Returns false when the file could not
// be read (nothing is shown then).
bool measureFile(const char* name);

}  // namespace kd
