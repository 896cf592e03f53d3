/*
 * Tests the directory sort through its public functions. Plain names become entries and sort
 * names, sortEntries rearranges the entries, and their names are read back to compare with a
 * written order. The entries and sort names pair up by index, so both lists must be built in the
 * same order. Where a key finds names equal, the expected result is their input order, and the
 * last test checks this on 600 generated names against a simple exchange sort.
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
    for (const auto& entry : entries) names.emplace_back(entryName(entry));
    return names;
}

std::vector<std::string> sortNamesOf(const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    for (const auto& name : names) keys.push_back(sortName(name));
    return keys;
}

// Entries that are their own real names, sorted.
std::vector<std::string> sorted(const std::vector<std::string>& names, const SortKey& key) {
    auto entries = entriesOf(names);
    // Entries and sort names come from the same list, so index i means the same file in both.
    sortEntries(entries.data(), sortNamesOf(names), key);
    return namesOf(entries);
}

// The order that repeated passes of adjacent exchanges give, for comparison.
std::vector<std::string> exchangeSorted(const std::vector<std::string>& names, const SortKey& key) {
    auto keys = sortNamesOf(names);
    auto entries = names;
    // Passes repeat until one makes no exchange. Only a strictly greater left neighbour moves, so
    // equal keys never pass each other and the loop ends.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned
        // size.
        for (size_t i = 0; i + 1 < entries.size(); ++i) {
            if (sortNameGreater(keys[i], keys[i + 1], key)) {
                std::swap(entries[i], entries[i + 1]);
                // The keys move with their names; otherwise the next comparison would judge a name
                // by another's key.
                std::swap(keys[i], keys[i + 1]);
                exchanged = true;
            }
        }
    }
    return entries;
}

constexpr SortKey DEFAULT_ALPHA{8, 0, SortKeyPlace::fixedOffset};
constexpr SortKey FULL_ALPHA{12, 0, SortKeyPlace::fixedOffset};
constexpr SortKey EXTENSION{3, 10, SortKeyPlace::afterExtension};

TEST(DirEntry, ShortNameIsFollowedByNulThenSpaces) {
    const DirEntry entry = makeDirEntry("A.B");
    // Three characters, the NUL and eight spaces make twelve bytes. memcmp is needed because a
    // string comparison would stop at the NUL.
    const uint8_t expected[12] = {'A', '.', 'B', 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(0, std::memcmp(entry.name, expected, 12));
    const DirEntry full = makeDirEntry("ABCDEFGH.TXT");
    EXPECT_EQ(0, std::memcmp(full.name, "ABCDEFGH.TXT", 12));
}

TEST(DirSort, TheExtensionIsWhatFollowsTheLastDot) {
    EXPECT_EQ(extensionOf("A.TXT"), "TXT");
    EXPECT_EQ(extensionOf("ARCHIVE.TAR.GZ"), "GZ");
    EXPECT_EQ(extensionOf("README"), "");
    EXPECT_EQ(extensionOf("INDEX.HTML"), "HTML");
}

TEST(DirSort, CaseDoesNotCount) {
    EXPECT_EQ(sortName("baseline.txt"), "BASELINE.TXT");
    EXPECT_EQ(sortName("café"), "CAFé") << "only a to z change";
    // In plain byte order the capitals would come first: LICENSES, Zeta, alpha, baseline.
    EXPECT_EQ(sorted({"LICENSES", "baseline", "Zeta", "alpha"}, FULL_ALPHA),
              (std::vector<std::string>{"alpha", "baseline", "LICENSES", "Zeta"}));
}

// An alias stands where its real name would, not where its "~" puts it.
TEST(DirSort, AliasesSortByTheRealNamesTheyStandFor) {
    auto entries =
        entriesOf({"LONGLI~1.TXT", "GUTENB~1", "LICENSES", "baseline", "ANSILO~2.ANS", "ANSILO~1.ANS"});
    // real[i] is the name behind entry i. The two ansilogo names differ only at their tenth
    // character, within the key's twelve.
    const std::vector<std::string> real = {"longlines.txt", "gutenberg",      "LICENSES",
                                           "baseline",      "ansilogo-b.ans", "ansilogo-a.ans"};
    sortEntries(entries.data(), sortNamesOf(real), FULL_ALPHA);
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"ANSILO~1.ANS", "ANSILO~2.ANS", "baseline",
                                                          "GUTENB~1", "LICENSES", "LONGLI~1.TXT"}));
}

TEST(DirSort, AWholeNameKeyComparesRealNamesPastTwelveCharacters) {
    // The first alias was made for the second meeting's notes.
    const std::vector<std::string> real = {"meeting-notes-2.txt", "meeting-notes-1.txt"};
    // The real names share "meeting-notes-" and differ at character 15, so a key cut at twelve
    // would leave MEETIN~1.TXT first.
    auto entries = entriesOf({"MEETIN~1.TXT", "MEETIN~2.TXT"});
    sortEntries(entries.data(), sortNamesOf(real), FULL_ALPHA);
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"MEETIN~2.TXT", "MEETIN~1.TXT"}));
    // The built-in eight characters see them as equal: they keep their directory order.
    entries = entriesOf({"MEETIN~1.TXT", "MEETIN~2.TXT"});
    sortEntries(entries.data(), sortNamesOf(real), DEFAULT_ALPHA);
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"MEETIN~1.TXT", "MEETIN~2.TXT"}));
}

TEST(DirSort, ExtensionModeComparesWholeRealExtensions) {
    EXPECT_EQ(sorted({"b.html", "a.htm", "c.tar.gz", "d.c", "notes"}, EXTENSION),
              (std::vector<std::string>{"notes", "d.c", "c.tar.gz", "a.htm", "b.html"}));
    // With two characters both extensions compare as HT, so the input order stays; with three, htm
    // sorts before html.
    const SortKey twoCharacters{2, 10, SortKeyPlace::afterExtension};
    EXPECT_EQ(sorted({"b.html", "a.htm"}, twoCharacters), (std::vector<std::string>{"b.html", "a.htm"}));
}

TEST(DirSort, DotEntriesBeforeLettersButAfterNamesBelowTheDot) {
    // The order follows the character codes: # is 0x23, - is 0x2D, . is 0x2E and 9 is 0x39.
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
    // README stays ahead of MAKEFILE because both extensions are empty and the names themselves
    // are not compared.
    EXPECT_EQ(sorted({"A.BAT", "README", "Z.ASM", "B.BAT", "MAKEFILE"}, EXTENSION),
              (std::vector<std::string>{"README", "MAKEFILE", "Z.ASM", "A.BAT", "B.BAT"}));
}

TEST(DirSort, KeysReachingPastTheNameEndWithIt) {
    // A loaded settings file may hold any length and offset; the key stays inside the name.
    const SortKey wide{400, 6, SortKeyPlace::fixedOffset};
    EXPECT_EQ(sorted({"XXXXXXB", "XXXXXXA", "XXXXXX"}, wide),
              (std::vector<std::string>{"XXXXXX", "XXXXXXA", "XXXXXXB"}));
    // The offset lies past every name, so all three keys are empty and equal.
    const SortKey beyond{8, 60000, SortKeyPlace::fixedOffset};
    EXPECT_EQ(sorted({"C", "A", "B"}, beyond), (std::vector<std::string>{"C", "A", "B"}));
    const SortKey longExtension{40, 0, SortKeyPlace::afterExtension};
    EXPECT_EQ(sorted({"A.TXU", "B.TXT", "C"}, longExtension),
              (std::vector<std::string>{"C", "B.TXT", "A.TXU"}));
}

TEST(DirSort, StableSortGivesTheExchangeOrder) {
    std::vector<std::string> names;
    // A fixed seed gives the same names on every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    uint32_t seed = 12345;
    const char* extensions[] = {"TXT", "DOC", "C", "", "H", "BAT"};
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245 + 12345;
        std::string stem;
        const int length = 1 + (seed >> 8) % 8;
        // Four possible letters make many stems agree within a key, so ties are frequent.
        for (int k = 0; k < length; ++k) stem += static_cast<char>('A' + ((seed >> (k + 3)) % 4));
        const char* extension = extensions[(seed >> 20) % 6];
        // An empty extension adds no dot, so bare names are in the mix too.
        names.push_back(*extension ? stem + "." + extension : stem);
    }
    for (const SortKey& key : {DEFAULT_ALPHA, FULL_ALPHA, EXTENSION, SortKey{2, 1}})
        EXPECT_EQ(sorted(names, key), exchangeSorted(names, key));
}

}  // namespace
}  // namespace kd
