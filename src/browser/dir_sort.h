// The order of the directory table: the comparison of two entries' sort names (their real
// names, as DOS compares names) under the sort settings, and the stable sort of a group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

constexpr size_t DIR_NAME_BYTES = 12;
constexpr size_t DIR_EXTENSION_BYTES = 3;

// One directory entry: the name exactly as the directory search returns it, followed
// (when shorter than 12) by a NUL and spaces.
struct DirEntry {
    uint8_t name[DIR_NAME_BYTES] = {};
};

// Builds an entry from a NUL-terminated or 12-byte name, padded as the search pads it.
DirEntry makeDirEntry(const char* name);
// The name an entry holds, without its padding.
std::string_view entryName(const DirEntry& entry);

enum class SortKeyPlace : uint8_t {
    fixedOffset,     // every name is compared from the same offset
    afterExtension,  // each name is compared from the start of its extension
};

// What one sort compares: sortLength characters from sortOffset (or from the extension).
// A length that covers a whole 8.3 name (12), or a whole extension (3), covers the whole
// real name or extension, however long.
struct SortKey {
    uint16_t length = 8;
    uint16_t offset = 0;
    SortKeyPlace place = SortKeyPlace::fixedOffset;
};

// The name an entry sorts by: the code page 437 characters of its real name with the
// letters a to z upper-cased, so that case does not count, as it does not for DOS names.
std::string sortName(std::string_view cells);

// The extension of a name: what follows its last ".", "" when it has none.
std::string_view extensionOf(std::string_view name);

// True when sort name a sorts after b: the first character that differs decides, as an
// unsigned byte; a name that ends first is the smaller; equal keys are not greater.
bool sortNameGreater(std::string_view a, std::string_view b, const SortKey& key);

// Orders entries[0..names.size()) by their sort names (names[i] is entries[i]'s); equal keys
// keep their order, exactly as repeated passes of adjacent exchanges leave them.
void sortEntries(DirEntry* entries, const std::vector<std::string>& names, const SortKey& key);

}  // namespace kd
