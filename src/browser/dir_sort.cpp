#include "browser/dir_sort.h"

#include <algorithm>
#include <cstring>

namespace kd {
namespace {

// The byte of a name at a position, NUL beyond the name's end.
uint8_t keyByte(const DirEntry& entry, size_t position) {
    return position < DIR_NAME_BYTES ? entry.name[position] : 0;
}

uint16_t keyOffset(const DirEntry& entry, const SortKey& key) {
    return key.place == SortKeyPlace::afterExtension ? extensionOffset(entry) : key.offset;
}

}  // namespace

DirEntry makeDirEntry(const char* name) {
    DirEntry entry;
    std::memset(entry.name, ' ', DIR_NAME_BYTES);
    const size_t length = strnlen(name, DIR_NAME_BYTES);
    std::memcpy(entry.name, name, length);
    if (length < DIR_NAME_BYTES) entry.name[length] = 0;
    return entry;
}

uint16_t extensionOffset(const DirEntry& entry) {
    const void* dot = std::memchr(entry.name, '.', DIR_NAME_BYTES);
    if (!dot) return 9;
    return static_cast<uint16_t>(static_cast<const uint8_t*>(dot) - entry.name + 1);
}

bool entryGreater(const DirEntry& a, const DirEntry& b, const SortKey& key) {
    const size_t offsetA = keyOffset(a, key);
    const size_t offsetB = keyOffset(b, key);
    // Past 12 positions both keys are all NUL, so no longer key can differ.
    const size_t length = std::min<size_t>(key.length, DIR_NAME_BYTES);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byteA = keyByte(a, offsetA + i);
        const uint8_t byteB = keyByte(b, offsetB + i);
        if (byteA != byteB) return byteA > byteB;
    }
    return false;
}

void sortEntries(DirEntry* entries, size_t count, const SortKey& key) {
    if (count < 2) return;
    // The comparison orders names by a key of their own bytes, so a stable sort gives
    // the exchange sort's order without its quadratic passes.
    std::stable_sort(entries, entries + count,
                     [&key](const DirEntry& a, const DirEntry& b) { return entryGreater(b, a, key); });
}

}  // namespace kd
