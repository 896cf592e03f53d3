/*
 * Checks how directory entries are laid out and ordered. Lists of names become DirEntry records,
 * are sorted in place under a SortKey and are read back as strings, so a test compares plain
 * lists. Ties matter as much as order: names with equal keys must stay as they were given, and the
 * last test checks this against a simple exchange sort over generated names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/dir_sort.h"

namespace kd {
namespace {

std::vector<DirEntry> entriesOf(const std::vector<std::string>& names) {
    std::vector<DirEntry> entries;
    for (const auto& name : names) entries.push_back(makeDirEntry(name.c_str()));
    return entries;
}

std::vector<std::string> namesOf(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    // The length stops at the NUL after a short name, which leaves the space padding out, and at
    // DIR_NAME_BYTES when the field holds no NUL.
    for (const auto& entry : entries)
        names.emplace_back(reinterpret_cast<const char*>(entry.name),
                           strnlen(reinterpret_cast<const char*>(entry.name), DIR_NAME_BYTES));
    return names;
}

std::vector<std::string> sorted(const std::vector<std::string>& names, const SortKey& key) {
    auto entries = entriesOf(names);
    sortEntries(entries.data(), entries.size(), key);
    return namesOf(entries);
}

// The order that repeated passes of adjacent exchanges give, for comparison.
std::vector<std::string> exchangeSorted(const std::vector<std::string>& names, const SortKey& key) {
    auto entries = entriesOf(names);
    // Ends after a pass without an exchange. Only a strictly greater left neighbour moves, so
    // equal keys never pass each other; if entryGreater held for equal entries, the loop would
    // swap them forever.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (size_t i = 0; i + 1 < entries.size(); ++i) {
            if (entryGreater(entries[i], entries[i + 1], key)) {
                std::swap(entries[i], entries[i + 1]);
                exchanged = true;
            }
        }
    }
    return namesOf(entries);
}

constexpr SortKey DEFAULT_ALPHA{8, 0, SortKeyPlace::fixedOffset};
constexpr SortKey FULL_ALPHA{12, 0, SortKeyPlace::fixedOffset};
constexpr SortKey EXTENSION{3, 10, SortKeyPlace::afterExtension};

TEST(DirEntry, ShortNameIsFollowedByNulThenSpaces) {
    const DirEntry entry = makeDirEntry("A.B");
    const uint8_t expected[12] = {'A', '.', 'B', 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(0, std::memcmp(entry.name, expected, 12));
    const DirEntry full = makeDirEntry("ABCDEFGH.TXT");
    EXPECT_EQ(0, std::memcmp(full.name, "ABCDEFGH.TXT", 12));
}

TEST(DirEntry, ExtensionOffsetFollowsTheFirstDot) {
    EXPECT_EQ(extensionOffset(makeDirEntry("A.TXT")), 2);
    EXPECT_EQ(extensionOffset(makeDirEntry("ABCDEFGH.TXT")), 9);
    // Without a dot the offset is still 9, where README has only padding: its NUL is at 6 and
    // spaces follow.
    EXPECT_EQ(extensionOffset(makeDirEntry("README")), 9);
    EXPECT_EQ(extensionOffset(makeDirEntry("..")), 1);
}

TEST(DirSort, DotEntriesBeforeLettersButAfterNamesBelowTheDot) {
    // Byte values decide: # is 0x23, - is 0x2D, the dot 0x2E and 9 is 0x39. "." precedes ".."
    // because its second byte is NUL.
    EXPECT_EQ(sorted({"ZED", "..", "-DASH", "ALPHA", ".", "#HASH", "9LIVES"}, DEFAULT_ALPHA),
              (std::vector<std::string>{"#HASH", "-DASH", ".", "..", "9LIVES", "ALPHA", "ZED"}));
}

TEST(DirSort, EightByteKeyKeepsEqualNamesInDirectoryOrder) {
    EXPECT_EQ(sorted({"ABCDEFGH.TXT", "ABCDEFGH.DOC"}, DEFAULT_ALPHA),
              (std::vector<std::string>{"ABCDEFGH.TXT", "ABCDEFGH.DOC"}));
    EXPECT_EQ(sorted({"ABCDEFGH.TXT", "ABCDEFGH.DOC"}, FULL_ALPHA),
              (std::vector<std::string>{"ABCDEFGH.DOC", "ABCDEFGH.TXT"}));
}

TEST(DirSort, NameWithoutExtensionSortsBeforeItsExtendedTwin) {
    EXPECT_EQ(sorted({"A.TXT", "A"}, FULL_ALPHA), (std::vector<std::string>{"A", "A.TXT"}));
}

TEST(DirSort, ExtensionModeComparesTheExtensionsAndPutsBareNamesFirst) {
    // Bare names compare as spaces, below any letter. README stays ahead of MAKEFILE, and A.BAT
    // ahead of B.BAT, only because they tie and came in that order.
    EXPECT_EQ(sorted({"A.BAT", "README", "Z.ASM", "B.BAT", "MAKEFILE"}, EXTENSION),
              (std::vector<std::string>{"README", "MAKEFILE", "Z.ASM", "A.BAT", "B.BAT"}));
}

TEST(DirSort, KeysReachingPastTheNameCompareAsNul) {
    // A loaded settings file may hold any length and offset; the key stays inside the name.
    const SortKey wide{400, 6, SortKeyPlace::fixedOffset};
    EXPECT_EQ(sorted({"XXXXXXB", "XXXXXXA", "XXXXXX"}, wide),
              (std::vector<std::string>{"XXXXXX", "XXXXXXA", "XXXXXXB"}));
    const SortKey beyond{8, 60000, SortKeyPlace::fixedOffset};
    // An offset past the name leaves nothing to tell the entries apart, so the input order stands.
    EXPECT_EQ(sorted({"C", "A", "B"}, beyond), (std::vector<std::string>{"C", "A", "B"}));
    const SortKey longExtension{40, 0, SortKeyPlace::afterExtension};
    EXPECT_EQ(sorted({"A.TXU", "B.TXT", "C"}, longExtension),
              (std::vector<std::string>{"C", "B.TXT", "A.TXU"}));
}

TEST(DirSort, StableSortGivesTheExchangeOrder) {
    std::vector<std::string> names;
    uint32_t seed = 12345;
    const char* extensions[] = {"TXT", "DOC", "C", "", "H", "BAT"};
    for (int i = 0; i < 600; ++i) {
        // The fixed seed and the wrapping of unsigned arithmetic give the same 600 names on each
        // run.
        seed = seed * 1103515245 + 12345;
        std::string stem;
        const int length = 1 + (seed >> 8) % 8;
        // Four letters only, so that short stems repeat and many keys tie.
        for (int k = 0; k < length; ++k) stem += static_cast<char>('A' + ((seed >> (k + 3)) % 4));
        const char* extension = extensions[(seed >> 20) % 6];
        names.push_back(*extension ? stem + "." + extension : stem);
    }
    for (const SortKey& key : {DEFAULT_ALPHA, FULL_ALPHA, EXTENSION, SortKey{2, 1}})
        EXPECT_EQ(sorted(names, key), exchangeSorted(names, key));
}

}  // namespace
}  // namespace kd
