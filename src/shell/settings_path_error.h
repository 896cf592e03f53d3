// The window shown at the end of the program when the settings file could not be written.
#pragma once

namespace kd {

// Explains a settings path that could not be written, with the path; waits for a key.
void showSettingsPathError();

}  // namespace kd
