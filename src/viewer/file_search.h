// Looking for a search text through the viewed file, block by block as the screen shows
// its characters: code page 437 bytes as they are, a UTF-8 file's characters as the cells
// they become. The view window is left alone; a long search is a walk (long_walk.h).
#pragma once

#include <cstdint>

#include "viewer/search_text.h"

namespace kd {

enum class SearchOutcome { found, notFound, stopped };

struct FileSearchResult {
    SearchOutcome outcome = SearchOutcome::notFound;
    uint64_t lineStart = 0;  // found: where the line of the occurrence starts
};

// The first occurrence that starts at or after the file offset from.
FileSearchResult findForward(const SearchText& text, uint64_t from);
// The last occurrence that starts before the file offset before.
FileSearchResult findBackward(const SearchText& text, uint64_t before);
// The first occurrence in the lines after the one that starts at line.
FileSearchResult findInLinesAfter(const SearchText& text, uint64_t line);

}  // namespace kd
