/*
 * Builds fixed 12-byte directory entries and orders them by separate sort names, which the caller
 * prepares. A sort cuts the compared part out of each name, works out an order of indexes, then
 * moves the entries to match. The name views point into their source, which must outlive them.
 */
#include "browser/dir_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kd {
namespace {

// The part of a name the key compares.
std::string_view keyOf(std::string_view name, const SortKey& key) {
    if (key.place == SortKeyPlace::afterExtension) {
        const std::string_view extension = extensionOf(name);
        return key.length >= DIR_EXTENSION_BYTES ? extension : extension.substr(0, key.length);
    }
    // An offset past the end gives an empty key, which sorts first; substr would throw there.
    const std::string_view rest = key.offset < name.size() ? name.substr(key.offset) : std::string_view();
    return key.length >= DIR_NAME_BYTES ? rest : rest.substr(0, key.length);
}

}  // namespace

DirEntry makeDirEntry(const char* name) {
    DirEntry entry;
    std::memset(entry.name, ' ', DIR_NAME_BYTES);
    const size_t length = strnlen(name, DIR_NAME_BYTES);
    std::memcpy(entry.name, name, length);
    // "AB" becomes A, B, NUL and nine spaces; a 12-byte name has no room for a NUL.
    if (length < DIR_NAME_BYTES) entry.name[length] = 0;
    return entry;
}

std::string_view entryName(const DirEntry& entry) {
    const char* name = reinterpret_cast<const char*>(entry.name);
    return std::string_view(name, strnlen(name, DIR_NAME_BYTES));
}

std::string sortName(std::string_view cells) {
    std::string name(cells);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string_view extensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool sortNameGreater(std::string_view a, std::string_view b, const SortKey& key) {
    const std::string_view keyA = keyOf(a, key);
    const std::string_view keyB = keyOf(b, key);
    const size_t common = std::min(keyA.size(), keyB.size());
    for (size_t i = 0; i < common; ++i) {
        // Plain char may be signed, which would put bytes from 0x80 up before the letters.
        const auto byteA = static_cast<uint8_t>(keyA[i]);
        const auto byteB = static_cast<uint8_t>(keyB[i]);
        if (byteA != byteB) return byteA > byteB;
    }
    return keyA.size() > keyB.size();
}

void sortEntries(DirEntry* entries, const std::vector<std::string>& names, const SortKey& key) {
    const size_t count = names.size();
    if (count < 2) return;
    // The comparison orders entries by a key of their own names, so a stable sort gives
    // the exchange sort's order without its quadratic passes.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // The arguments are swapped because the sort asks whether a comes before b.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sortNameGreater(names[b], names[a], key); });
    std::vector<DirEntry> sorted(count);
    // Names C, A, B give the order 1, 2, 0. Only the entries move, so names no longer matches them
    // afterwards.
    for (size_t i = 0; i < count; ++i) sorted[i] = entries[order[i]];
    std::copy(sorted.begin(), sorted.end(), entries);
}

}  // namespace kd
