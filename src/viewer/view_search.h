// Search in the viewer: / and ? ask for a text on the key bar and find it after the top
// line or before it, n repeats the last search and N repeats it the other way. The line
// found becomes the top line, its occurrences on the screen in highlightColour until the
// next move; a text not found beeps and says so on the key bar until the next key.
#pragma once

#include "screen/keyboard.h"

namespace kd {

// /, ?, n and N, told apart by their character (/ and ? share a key, as n and N do).
bool isSearchKey(KeyCode key);

enum class SearchMove { none, found };
// Acts on a search key. found: the top line (or, in single-screen mode, the highlight) is
// set and the caller draws the screen.
SearchMove searchKey(KeyCode key);

// A move ends what a search showed: the highlight and the line it found.
void forgetSearchPlace();

// The next key or click takes the "Not found" notice off the key bar.
void clearKeyBarNotice();

}  // namespace kd
