// The reset of the byte path's state between runs and tests.
#pragma once

namespace kd {

// Puts the print job state and the output staging back to their start-up values, and the
// output sink and the print host back to the device's and the quiet one.
void resetPrintState();

}  // namespace kd
