// The browser's reset between runs and tests.
#pragma once

namespace kd {

// Puts the browser, its directory table and its grid state back to their start-up values.
void resetBrowser();

}  // namespace kd
