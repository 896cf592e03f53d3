// Host names and the 8.3 names the program sees: which host names are shown as they
// are, the VFAT-style aliases of the others, the per-directory name tables that map
// them back, and the mapping of DOS paths to host paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos.h"

namespace kd::dos {

// The host path a DOS path stands for (drive, current directory, "\" or "/", "." and
// "..", components matched exactly, then ignoring case, then by 8.3 name; a last
// component that matches nothing is taken as typed). Errors: PATH_NOT_FOUND (a missing
// directory on the way, a drive that is not mapped, a name DOS never allows).
DosResult<std::string> hostPath(std::string_view dosPath);

// The 8.3 name shown for an entry of a host directory, or "" when the entry is not
// there.
std::string displayName(const std::string& hostDirectory, std::string_view hostName);

// The real name of the entry a DOS path names: the name the host gives it (UTF-8 as a
// rule), which an 8.3 alias stands for; "" when there is no such entry or the path names a
// root, "." or "..".
std::string hostNameOf(std::string_view dosPath);
// The real names of entries of the current directory shown under these 8.3 names, from one
// look at its name table: "" for ".", ".." and a name no entry is shown under.
std::vector<std::string> hostNamesInCurrentDirectory(const std::vector<std::string>& shortNames);

// A host name or path as code page 437 characters for a person to read, one a character:
// its own byte where the code page has it, a close stand-in or "?" otherwise ("?" also for
// a control character and for a byte that is no UTF-8); characters that take no cell are
// left out.
std::string hostNameCells(std::string_view hostName);

// A DOS path as a person reads it: its last component by the real name of the entry it
// names (as code page 437 characters, hostNameCells), the rest as it stands; the path as
// it stands where it names no entry or names one by its own name.
std::string shownRealName(std::string_view dosPath);

// Text cut to at most width characters where it is longer, visibly: its start and its end
// (where a name's extension is) kept around "...".
std::string fitCells(std::string_view cells, size_t width);

// True when a name (code page 437) already is a valid 8.3 name, shown as it is.
bool isValidShortName(std::string_view name);

// True when a DOS name matches a search pattern the way DOS compares 8.3 names: both are
// spread into 8 + 3 positions, "*" fills the rest of its part with "?", and "?" matches
// any character or the padding. Case does not count.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The 8 + 3 position form of a name or pattern, and the match of a name against a pattern
// already in that form (for a search that tries one pattern on many names).
std::string spreadName(std::string_view name);
bool matchesSpreadPattern(std::string_view name, std::string_view spreadPattern);

// Upper-cases the ASCII letters of a code page 437 name, as DOS compares names.
std::string upperName(std::string_view name);

// One entry of a directory as the program sees it.
struct NameEntry {
    std::string hostName;   // the bytes of the name on the host
    std::string shortName;  // the 8.3 name shown, in code page 437
    bool isAlias = false;   // shortName was made up for a name that is not 8.3
};

// The names of one host directory and the look-ups from DOS names back to host names (by
// host name a binary search, the others O(1) on average). A table never changes once built
// but for the names the layer adds itself; a changed directory gets a new one, in which
// every name that was there before keeps its 8.3 name.
class NameTable {
public:
    NameTable(std::vector<std::string> hostNames, const NameTable* previous);

    const std::vector<NameEntry>& entries() const { return entries_; }
    // The index of the entry with exactly this host name, or -1.
    int findExact(std::string_view hostName) const;
    // The index of an entry whose host name equals this UTF-8 name ignoring ASCII case
    // (an entry shown under that very name first), or -1.
    int findIgnoringCase(std::string_view hostName) const;
    // The index of the entry shown under this 8.3 name (any case), or -1.
    int findShort(std::string_view shortName) const;
    // Takes one more host name at the end, with the 8.3 name a table built again with this
    // one as its previous would give it. False, leaving the table as it was, when only a new
    // table can settle it (its own 8.3 name is taken) or the table has no room left.
    bool add(std::string_view hostName);

    // The indexes point into the table's own strings.
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

private:
    // An index from the strings of one of the table's key lists to entry numbers, by open
    // addressing: the keys are read back from the list, so a slot holds two numbers only.
    class NameIndex {
    public:
        explicit NameIndex(const std::vector<std::string>& keys) : keys_(keys) {}
        void reserve(size_t count);
        // The entry held under key, or -1.
        int find(std::string_view key) const;
        // Holds entry under its key unless another is held there already; the entry the
        // slot holds afterwards (which the caller may change to one of the same key) and
        // whether this one was added.
        std::pair<int*, bool> insert(int entry);

    private:
        struct Slot {
            uint32_t hash = 0;
            int entry = -1;
        };
        // The slot that holds key, or the free one where it would go.
        size_t slotOf(std::string_view key, uint32_t hash) const;
        void resize(size_t slotCount);

        const std::vector<std::string>& keys_;
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };

    std::vector<NameEntry> entries_;  // in host name order up to sortedCount_, then as added
    size_t sortedCount_ = 0;
    std::vector<std::string> foldedHosts_;  // host names with ASCII letters in lower case
    std::vector<std::string> upperShorts_;  // 8.3 names with ASCII letters in upper case
    NameIndex byFoldedHost_{foldedHosts_};
    NameIndex byShort_{upperShorts_};
};

// What a table is wanted for. A directory search (the browser reading a directory) checks a
// kept table against the directory's stamps on the host and has the host send notices of
// the directory's changes from then on; a look-up takes the notices where it has them (a
// notice costs nothing when nothing changed) and the stamps elsewhere, and asks for notices
// only once a search has started them: a process that holds change notices waits tens of
// milliseconds at its end while the host lets them go, which a run that never browses a
// directory does not pay.
enum class TableUse { search, lookUp };

// The name table of a host directory, built on first use and kept until the directory
// changes on the host (checked on every call). Null when it cannot be read; errnoOut then
// holds the reason.
std::shared_ptr<const NameTable> nameTable(const std::string& hostDirectory, int* errnoOut = nullptr,
                                           TableUse use = TableUse::lookUp);

// A count that moves on with every notice the host sends of a changed attribute, time or
// content of an entry of a directory whose kept table is up to date; -1 when the host sends
// none for it (no table kept, no watch, or its names changed), so nothing learnt of its
// entries may be taken again.
int64_t entryChangeCount(const std::string& hostDirectory);

// Forgets the kept table of a directory the layer itself has just changed, so the next
// look-up reads it again (its names keep their 8.3 names).
void invalidateNameTable(const std::string& hostDirectory);

// The layer itself has just renamed its own new file temporaryName to hostName in a host
// directory (a copy put in place). A kept table that knew the directory up to then takes
// the name without the directory being read again; any other change since, or a table in
// use by a search, has it read again at the next look-up.
void notePlacedEntry(const std::string& hostDirectory, std::string_view temporaryName,
                     std::string_view hostName);

// Forgets every kept table and alias.
void resetNameTables();

}  // namespace kd::dos
