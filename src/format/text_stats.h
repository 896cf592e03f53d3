// The statistics of a file's first 10,240 bytes (form feeds, left margin, tabs, longest
// line): the counts the browser's statistics window shows and the left margin the formatter
// takes away when deleteLeftMargin is on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

namespace kd {

constexpr size_t STATS_READ_BYTES = 10240;
constexpr uint16_t STATS_COUNT_LIMIT = 999;

struct FileStats {
    bool hasFormFeeds = false;
    bool hasTabs = false;
    uint16_t lineFeedCount = 0;
    uint16_t longestLine = 0;
    // The smallest leading-blank count measured; after the window it holds the figure shown.
    uint16_t leftMarginWidth = STATS_COUNT_LIMIT;
    bool hasLeftMargin = true;  // no measured line starts with a printable character
};

// The statistics of the last analysis (the print job reads the margin figures).
FileStats& fileStats();

// Counts the statistics of data[0..size) into a fresh record; the last byte is not
// examined and the first line is never measured.
FileStats analyseText(const uint8_t* data, size_t size);

// Counts the statistics of the first STATS_READ_BYTES bytes read from handle's position into
// stats; false (stats untouched) when they could not be read.
bool analyseFileStart(dos::Handle handle, FileStats& stats);

// The figures the window shows: the left margin as leftMarginWidth + 1, the longest line
// as longestLine - 1 held within 1..999.
uint16_t shownLeftMargin(const FileStats& stats);
uint16_t shownLongestLine(const FileStats& stats);

}  // namespace kd
