// The counting rules of the file statistics, over bytes in memory or a file's first bytes.
#include "format/text_stats.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace kd {
namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;

// The length of the line that ends before the line feed at lineFeed: bytes of 0x20 and
// above counted backwards, carriage returns passed over, up to another control byte.
uint16_t lineLengthBefore(const uint8_t* data, size_t lineFeed) {
    uint16_t count = 0;
    size_t steps = 0;
    for (size_t i = lineFeed; i > 0 && steps < STATS_COUNT_LIMIT; ++steps) {
        const uint8_t byte = data[--i];
        if (byte == CR) continue;
        if (byte < 0x20) break;
        ++count;
    }
    return count;
}

// Leading blanks of the line after the line feed at lineFeed, counted from the line's
// second byte; nothing when the line ends (or the data does) before a printable byte.
bool leadingBlanksAfter(const uint8_t* data, size_t size, size_t lineFeed, uint16_t& count) {
    count = 0;
    for (size_t i = lineFeed + 2; i < size; ++i) {
        const uint8_t byte = data[i];
        if (byte == CR || byte == LF) return false;
        if (byte > 0x20) return true;
        if (count == STATS_COUNT_LIMIT) return true;
        ++count;
    }
    return false;
}

}  // namespace

FileStats& fileStats() {
    static FileStats stats;
    return stats;
}

FileStats analyseText(const uint8_t* data, size_t size) {
    FileStats stats;
    for (size_t i = 0; i + 1 < size; ++i) {
        const uint8_t byte = data[i];
        if (byte == 0x0C) stats.hasFormFeeds = true;
        if (byte == 0x09) stats.hasTabs = true;
        if (byte != LF) continue;
        ++stats.lineFeedCount;
        if (stats.lineFeedCount < 2) continue;
        const uint16_t length = lineLengthBefore(data, i);
        if (length >= stats.longestLine) stats.longestLine = length;
        uint16_t blanks = 0;
        if (leadingBlanksAfter(data, size, i, blanks) && blanks <= stats.leftMarginWidth)
            stats.leftMarginWidth = blanks;
        const uint8_t next = data[i + 1];
        if (next != CR && next != LF && next > 0x20) stats.hasLeftMargin = false;
    }
    return stats;
}

uint16_t shownLeftMargin(const FileStats& stats) { return static_cast<uint16_t>(stats.leftMarginWidth + 1); }

uint16_t shownLongestLine(const FileStats& stats) {
    const int figure = static_cast<int>(stats.longestLine) - 1;
    return static_cast<uint16_t>(std::clamp(figure, 1, static_cast<int>(STATS_COUNT_LIMIT)));
}

bool analyseFileStart(dos::Handle handle, FileStats& stats) {
    static uint8_t buffer[STATS_READ_BYTES];
    const auto read = dos::readFile(handle, buffer, STATS_READ_BYTES);
    if (!read.ok()) return false;
    if (chooseTextReading(buffer, read.value) == TextReading::cp437) {
        stats = analyseText(buffer, read.value);
        return true;
    }
    // A UTF-8 file is measured in characters, as it prints; a character cut by the end of
    // the bytes read is left out.
    static uint8_t characters[STATS_READ_BYTES + Utf8ToCp437::PENDING_MAX];
    Utf8ToCp437 decoder;
    stats = analyseText(characters, decoder.convert(buffer, read.value, characters));
    return true;
}

}  // namespace kd
