#include "viewer/file_search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/dos.h"
#include "platform/text_encoding.h"
#include "viewer/long_walk.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

// A block of the file read at a time: large enough that a read costs little beside the
// scan, small enough to stay in the processor's cache.
constexpr size_t SEARCH_BLOCK = 256 * 1024;
// Room before or after a block for the cells carried over from its neighbour.
constexpr size_t CARRY_ROOM = 64;
static_assert(CARRY_ROOM >= SEARCH_TEXT_ROOM - 1);
constexpr uint8_t LINE_FEED = 10;

// Reads count bytes at offset; fewer at the end of the file, none on a failed read.
size_t readAt(uint64_t offset, uint8_t* into, size_t count) {
    const ViewerState& v = viewerState();
    if (!v.fileOpen || !dos::seekFile(v.file, static_cast<int64_t>(offset), dos::SeekFrom::start).ok())
        return 0;
    const dos::DosResult<size_t> read = dos::readFile(v.file, into, count);
    return read.ok() ? std::min(read.value, count) : 0;
}

bool allAscii(const uint8_t* bytes, size_t count) {
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        high |= word;
    }
    for (; i < count; ++i) high |= bytes[i];
    return (high & 0x8080808080808080ull) == 0;
}

// Where a UTF-8 character cut by the end of a block starts, so the next block reads it
// whole; count when the block ends on a whole character.
size_t wholeCharactersEnd(const uint8_t* bytes, size_t count) {
    for (size_t back = 1; back <= 3 && back <= count; ++back) {
        const uint8_t byte = bytes[count - back];
        if ((byte & 0xC0) == 0x80) continue;
        const size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? count - back : count;
    }
    return count;
}

// One block of the file and its cells: the bytes themselves, or a UTF-8 block's
// characters decoded in place, each with the place in the block of its first byte.
class BlockCells {
public:
    BlockCells() : area_(CARRY_ROOM + SEARCH_BLOCK + CARRY_ROOM), places_(SEARCH_BLOCK) {}

    // Where a block's bytes are read to.
    uint8_t* bytes() { return area_.data() + CARRY_ROOM; }

    // Makes the cells of the bytes read, from skip to count: the bytes as they are, or in
    // a UTF-8 reading, unless they are all ASCII, the characters they hold.
    void makeCells(size_t skip, size_t count, TextReading reading) {
        uint8_t* at = bytes();
        direct_ = skip == 0 && (reading == TextReading::cp437 || allAscii(at, count));
        if (direct_) {
            count_ = count;
            return;
        }
        // A cell never lies after the bytes it comes from, so the cells overwrite bytes
        // already decoded.
        count_ = 0;
        for (size_t i = skip; i < count;) {
            int cell = at[i];
            size_t taken = 1;
            if (at[i] >= 0x80) taken = static_cast<size_t>(decodeUtf8Cell(at + i, count - i, cell));
            if (cell >= 0) {
                at[count_] = static_cast<uint8_t>(cell);
                places_[count_++] = static_cast<uint32_t>(i);
            }
            i += taken;
        }
    }

    uint8_t* cells() { return bytes(); }
    size_t count() const { return count_; }
    // The place in the block of a cell's first byte.
    uint64_t placeOf(size_t cell) const { return direct_ ? cell : places_[cell]; }

private:
    std::vector<uint8_t> area_;
    std::vector<uint32_t> places_;
    size_t count_ = 0;
    bool direct_ = true;
};

// The last cells of a block with their file offsets, kept for an occurrence that runs on
// into the next block.
struct Carry {
    uint8_t cells[CARRY_ROOM] = {};
    uint64_t offsets[CARRY_ROOM] = {};
    size_t count = 0;
};

// Where the line holding offset starts: after the last line feed before it, no earlier
// than floor.
uint64_t lineStartOf(uint64_t offset, uint64_t floor) {
    std::vector<uint8_t> buffer(SEARCH_BLOCK);
    for (uint64_t end = offset; end > floor;) {
        const uint64_t start = end - std::min<uint64_t>(end - floor, SEARCH_BLOCK);
        const size_t got = readAt(start, buffer.data(), end - start);
        for (size_t i = got; i-- > 0;)
            if (buffer[i] == LINE_FEED) return start + i + 1;
        if (got < end - start) break;
        end = start;
    }
    return floor;
}

FileSearchResult foundAt(uint64_t offset, uint64_t floor) {
    return {SearchOutcome::found, lineStartOf(offset, floor)};
}

}  // namespace

FileSearchResult findForward(const SearchText& text, uint64_t from) {
    const TextReading reading = viewerState().reading;
    BlockCells block;
    Carry carry;
    const size_t keep = text.length - 1;
    for (uint64_t position = from;;) {
        const size_t got = readAt(position, block.bytes(), SEARCH_BLOCK);
        if (got == 0) return {};
        const bool last = got < SEARCH_BLOCK;
        const size_t used =
            last || reading == TextReading::cp437 ? got : wholeCharactersEnd(block.bytes(), got);
        block.makeCells(0, used, reading);
        // The carried cells go just before the block's, so one scan covers both.
        uint8_t* cells = block.cells() - carry.count;
        std::memcpy(cells, carry.cells, carry.count);
        const size_t count = carry.count + block.count();
        const auto offsetOf = [&](size_t cell) {
            return cell < carry.count ? carry.offsets[cell] : position + block.placeOf(cell - carry.count);
        };
        if (const size_t at = findText(cells, count, text); at != NOT_FOUND)
            return foundAt(offsetOf(at), from);
        const size_t kept = std::min(keep, count);
        uint64_t offsets[CARRY_ROOM];
        for (size_t i = 0; i < kept; ++i) offsets[i] = offsetOf(count - kept + i);
        std::memmove(carry.cells, cells + count - kept, kept);
        std::memcpy(carry.offsets, offsets, kept * sizeof offsets[0]);
        carry.count = kept;
        position += used;
        if (last) return {};
        if (!walkOn(used)) return {SearchOutcome::stopped};
    }
}

FileSearchResult findBackward(const SearchText& text, uint64_t before) {
    const TextReading reading = viewerState().reading;
    BlockCells block;
    Carry carry;
    const size_t keep = text.length - 1;
    for (uint64_t end = before; end > 0;) {
        const uint64_t blockStart = end - std::min<uint64_t>(end, SEARCH_BLOCK);
        const size_t got = readAt(blockStart, block.bytes(), end - blockStart);
        if (got < end - blockStart) return {};  // the file has shrunk
        // A UTF-8 character cut by the block's start is read whole with the block before.
        size_t skip = 0;
        if (reading == TextReading::utf8 && blockStart > 0)
            while (skip < 3 && skip < got && (block.bytes()[skip] & 0xC0) == 0x80) ++skip;
        block.makeCells(skip, got, reading);
        // The carried cells go just after the block's; occurrences starting among them
        // were looked at with the block they came from.
        uint8_t* cells = block.cells();
        std::memcpy(cells + block.count(), carry.cells, carry.count);
        const size_t count = block.count() + carry.count;
        const auto offsetOf = [&](size_t cell) {
            return cell < block.count() ? blockStart + block.placeOf(cell)
                                        : carry.offsets[cell - block.count()];
        };
        size_t lastAt = NOT_FOUND;
        for (size_t at = findText(cells, count, text); at != NOT_FOUND && at < block.count();
             at = findText(cells, count, text, at + 1))
            lastAt = at;
        if (lastAt != NOT_FOUND) return foundAt(offsetOf(lastAt), 0);
        const size_t kept = std::min(keep, count);
        uint64_t offsets[CARRY_ROOM];
        for (size_t i = 0; i < kept; ++i) offsets[i] = offsetOf(i);
        std::memcpy(carry.cells, cells, kept);
        std::memcpy(carry.offsets, offsets, kept * sizeof offsets[0]);
        carry.count = kept;
        const uint64_t read = end - blockStart - skip;
        end = blockStart + skip;
        if (!walkOn(read)) return {SearchOutcome::stopped};
    }
    return {};
}

FileSearchResult findInLinesAfter(const SearchText& text, uint64_t line) {
    std::vector<uint8_t> raw(SEARCH_BLOCK);
    for (uint64_t position = line;;) {
        const size_t got = readAt(position, raw.data(), SEARCH_BLOCK);
        if (const void* feed = std::memchr(raw.data(), LINE_FEED, got); feed != nullptr)
            return findForward(text, position + (static_cast<const uint8_t*>(feed) - raw.data()) + 1);
        if (got < SEARCH_BLOCK) return {};
        position += got;
        if (!walkOn(got)) return {SearchOutcome::stopped};
    }
}

}  // namespace kd
