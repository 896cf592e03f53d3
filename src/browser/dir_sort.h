// The order of the directory table: the comparison of two 12-byte DOS names under the
// sort settings, and the stable sort of a group of entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

constexpr size_t DIR_NAME_BYTES = 12;

// One directory entry: the name exactly as the directory search returns it, followed
// (when shorter than 12) by a NUL and spaces.
struct DirEntry {
    uint8_t name[DIR_NAME_BYTES] = {};
};

// Builds an entry from a NUL-terminated or 12-byte name, padded as the search pads it.
DirEntry makeDirEntry(const char* name);

enum class SortKeyPlace : uint8_t {
    fixedOffset,     // every name is compared from the same offset
    afterExtension,  // each name is compared from just after its first "."
};

// What one sort compares: sortLength bytes from sortOffset (or from after the dot).
struct SortKey {
    uint16_t length = 8;
    uint16_t offset = 0;
    SortKeyPlace place = SortKeyPlace::fixedOffset;
};

// The offset just after the first "." among a name's 12 bytes, 9 when there is none.
uint16_t extensionOffset(const DirEntry& entry);

// True when a sorts after b. Positions past a name's 12 bytes compare as NUL, so a key
// reaching beyond the name never reads another entry.
bool entryGreater(const DirEntry& a, const DirEntry& b, const SortKey& key);

// Orders entries[0..count) by key; equal keys keep their order, exactly as repeated
// passes of adjacent exchanges leave them.
void sortEntries(DirEntry* entries, size_t count, const SortKey& key);

}  // namespace kd
