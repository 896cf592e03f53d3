// Directory search: find-first and find-next over a directory's name table.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos_internal.h"
#include "platform/names.h"

namespace kd::dos {
namespace {

// Runs directory searches on top of the host file system. findFirst resolves the directory, takes
// its name table, claims a slot in one static SearchTable and writes the slot number and a
// generation into the caller's FindData. findNext finds the slot again from those bytes, and both
// let advance step to the next listed match. When advance runs out, the slot is freed and its
// directory descriptor closed.
constexpr int SEARCH_SLOTS = 32;
constexpr uint8_t SEARCH_MAGIC[4] = {'K', 'd', 's', 'r'};
// These positions sit just below index 0, so one counter starting at -2 passes ".", then "..",
// then entries 0, 1, 2 and so on.
constexpr int DOT = -2;
constexpr int DOT_DOT = -1;

// What a search learnt of one entry on the host: all a search result needs of it.
struct EntryLook {
    bool known = false;
    bool listed = false;  // a file or directory, not a socket, FIFO or device
    uint8_t attributes = 0;
    PackedStamp stamp;
    uint64_t size = 0;
};
using EntryLooks = std::vector<EntryLook>;
constexpr EntryLook NOT_LISTED{true, false, 0, {}, 0};

// The looks learnt over a directory's name table, taken by the next search of it (a scan's
// second pass, a rescan) while the host tells of no change to its entries. The table is
// not held: a table no search holds may still take a new name (a copy put in place).
struct KeptLooks {
    std::string directory;
    std::weak_ptr<const NameTable> table;
    int64_t changeCount = -1;
    std::shared_ptr<EntryLooks> looks;
};

// One search in progress. It holds the table it started with, so files appearing and
// vanishing meanwhile change nothing but the entries that are gone.
struct Search {
    std::shared_ptr<const NameTable> table;
    std::shared_ptr<EntryLooks> looks;  // one a table entry
    int directoryFd = -1;
    std::string pattern;  // spread into 8 + 3 positions
    int onlyIndex = -1;   // a pattern without wildcards names one entry
    uint8_t attributes = 0;
    int position = 0;
    uint32_t generation = 0;
};

struct SearchTable {
    std::array<Search, SEARCH_SLOTS> slots;
    uint32_t generation = 0;
    KeptLooks kept;
};

SearchTable& searches() {
    static SearchTable table;
    return table;
}

// Closes the descriptor before the reset overwrites its number, which would leak it. A free slot
// passes through unchanged, so callers need not check first.
void endSearch(Search& search) {
    if (search.directoryFd >= 0) close(search.directoryFd);
    search = Search{};
}

// A free slot, or the one whose search started longest ago (DOS never says a search is over).
Search& claimSlot(int& index) {
    SearchTable& table = searches();
    index = 0;
    for (int i = 0; i < SEARCH_SLOTS; ++i) {
        if (table.slots[i].generation == 0) {
            index = i;
            break;
        }
        // With no free slot and generations 7, 3, 9, index moves from 0 to 1 and stays there
        // unless a smaller number follows.
        if (table.slots[i].generation < table.slots[index].generation) index = i;
    }
    endSearch(table.slots[index]);
    return table.slots[index];
}

void storeSlot(FindData& data, int index, uint32_t generation) {
    std::memcpy(data.reserved, SEARCH_MAGIC, sizeof SEARCH_MAGIC);
    data.reserved[4] = static_cast<uint8_t>(index);
    std::memcpy(data.reserved + 5, &generation, sizeof generation);
}

Search* slotOf(const FindData& data) {
    if (std::memcmp(data.reserved, SEARCH_MAGIC, sizeof SEARCH_MAGIC) != 0) return nullptr;
    int index = data.reserved[4];
    uint32_t generation = 0;
    std::memcpy(&generation, data.reserved + 5, sizeof generation);
    if (index >= SEARCH_SLOTS) return nullptr;
    Search& search = searches().slots[index];
    // An evicted search's number no longer equals the slot's. Zero is refused because a free slot
    // also holds zero and has no table for advance to read.
    return search.generation == generation && generation != 0 ? &search : nullptr;
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// "." and ".." name the directory's own dot entries, never one of its files.
bool isDotName(std::string_view name) { return name == "." || name == ".."; }

void forgetDirectories(EntryLooks& looks) {
    for (EntryLook& look : looks)
        if (look.attributes & ATTR_DIRECTORY) look.known = false;
}

// The looks a new search of a directory's table starts with: those kept from the last
// search of the same table when nothing has changed since, else none. A search that returns
// subdirectories looks at them again: a subdirectory's date moves on with its own entries,
// of which the notices of its parent tell nothing (that it is a directory they keep true).
std::shared_ptr<EntryLooks> looksFor(const std::string& directory,
                                     const std::shared_ptr<const NameTable>& table,
                                     uint8_t searchAttributes) {
    KeptLooks& kept = searches().kept;
    const int64_t changeCount = entryChangeCount(directory);
    if (kept.table.lock() == table && kept.directory == directory && kept.changeCount == changeCount) {
        if (searchAttributes & ATTR_DIRECTORY) forgetDirectories(*kept.looks);
        return kept.looks;
    }
    kept = KeptLooks{directory, table, changeCount, std::make_shared<EntryLooks>(table->entries().size())};
    return kept.looks;
}

EntryLook lookOf(const std::string& hostName, const struct stat& st) {
    if (isUnlisted(st)) return NOT_LISTED;
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    return {true, true, attributesOf(hostName, st), stampOf(st), size};
}

// What the search knows of an entry, looking at the host only the first time. A symbolic
// link is looked at through every time: what it points to may change without a notice.
EntryLook entryLook(Search& search, int at, const std::string& hostName) {
    const auto slot = static_cast<size_t>(at);
    EntryLooks& looks = *search.looks;
    if (slot < looks.size() && looks[slot].known) return looks[slot];
    struct stat st {};
    if (fstatat(search.directoryFd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return NOT_LISTED;
    if (S_ISLNK(st.st_mode)) {
        if (fstatat(search.directoryFd, hostName.c_str(), &st, 0) != 0) return NOT_LISTED;
        return lookOf(hostName, st);
    }
    EntryLook look = lookOf(hostName, st);
    if (slot < looks.size()) looks[slot] = look;
    return look;
}

// Each thread that looks at a directory's entries ahead of its search takes at least this
// many: the host's look-ups take most of a large directory's scan, and they run side by side.
constexpr size_t ENTRIES_A_THREAD = 4096;
constexpr size_t MOST_THREADS = 8;

// The cores the process may run on.
size_t usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<size_t>(CPU_COUNT(&cores)) : 1;
}

// A run of a search's entries to look at ahead of the search.
struct LookSlice {
    const Search* search = nullptr;
    size_t begin = 0;
    size_t end = 0;
};

// Looks at the entries of a slice the pattern matches, as entryLook would when the search
// comes to them; a symbolic link is left to be looked at then, as it is every time.
void* lookAtSlice(void* argument) {
    const LookSlice& slice = *static_cast<const LookSlice*>(argument);
    const Search& search = *slice.search;
    const auto& entries = search.table->entries();
    EntryLooks& looks = *search.looks;
    for (size_t i = slice.begin; i < slice.end; ++i) {
        if (looks[i].known || !matchesSpreadPattern(entries[i].shortName, search.pattern)) continue;
        struct stat st {};
        if (fstatat(search.directoryFd, entries[i].hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(st.st_mode))
            continue;
        looks[i] = lookOf(entries[i].hostName, st);
    }
    return nullptr;
}

// Looks at the entries of a large directory ahead of its search, a slice a thread; a slice
// whose thread cannot start is looked at here.
void lookAhead(const Search& search) {
    const size_t count = search.looks->size();
    const size_t threads = std::min({usableCores(), MOST_THREADS, count / ENTRIES_A_THREAD});
    if (threads < 2) return;
    std::vector<LookSlice> slices(threads);
    std::vector<pthread_t> started(threads);
    std::vector<bool> running(threads);
    for (size_t t = 0; t < threads; ++t) {
        slices[t] = {&search, count * t / threads, count * (t + 1) / threads};
        running[t] = t > 0 && pthread_create(&started[t], nullptr, lookAtSlice, &slices[t]) == 0;
    }
    for (size_t t = 0; t < threads; ++t)
        if (!running[t]) lookAtSlice(&slices[t]);
    for (size_t t = 0; t < threads; ++t)
        if (running[t]) pthread_join(started[t], nullptr);
}

void fill(FindData& data, std::string_view shortName, const EntryLook& look) {
    data.attribute = look.attributes;
    data.time = look.stamp.time;
    data.date = look.stamp.date;
    const uint64_t size = look.size;
    uint32_t clamped = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    data.sizeLow = static_cast<uint16_t>(clamped & 0xFFFF);
    data.sizeHigh = static_cast<uint16_t>(clamped >> 16);
    data.fullSize = size;
    size_t length = std::min(shortName.size(), sizeof data.name - 1);
    std::memcpy(data.name, shortName.data(), length);
    data.name[length] = '\0';
}

// Steps the search on to its next match and fills data with it.
bool advance(Search& search, FindData& data) {
    constexpr uint8_t GUARDED = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
    const auto& entries = search.table->entries();
    while (search.position < static_cast<int>(entries.size())) {
        int at = search.position++;
        if (at == DOT || at == DOT_DOT) {
            const char* name = at == DOT ? "." : "..";
            if (!matchesSpreadPattern(name, search.pattern) || !(search.attributes & ATTR_DIRECTORY))
                continue;
            struct stat st {};
            if (fstatat(search.directoryFd, name, &st, 0) != 0) continue;
            EntryLook look = lookOf({}, st);
            look.attributes = ATTR_DIRECTORY;
            fill(data, name, look);
            return true;
        }
        if (search.onlyIndex >= 0 && at != search.onlyIndex) continue;
        const NameEntry& entry = entries[static_cast<size_t>(at)];
        if (search.onlyIndex < 0 && !matchesSpreadPattern(entry.shortName, search.pattern)) continue;
        const EntryLook look = entryLook(search, at, entry.hostName);
        if (!look.listed || (look.attributes & GUARDED & ~search.attributes)) continue;
        fill(data, entry.shortName, look);
        return true;
    }
    return false;
}

// Splits a search pattern into the directory to search and the name pattern.
void splitPattern(std::string_view pattern, std::string& directory, std::string& name) {
    size_t prefix = (pattern.size() >= 2 && pattern[1] == ':') ? 2 : 0;
    size_t separator = pattern.find_last_of("\\/");
    // "C:*.TXT" has no separator and becomes "C:." and "*.TXT".
    if (separator == std::string_view::npos || separator < prefix) {
        directory = std::string(pattern.substr(0, prefix)) + ".";
        name = pattern.substr(prefix);
    } else {
        directory = pattern.substr(0, separator + 1);
        name = pattern.substr(separator + 1);
    }
}

}  // namespace

DosStatus findFirst(std::string_view pattern, uint8_t searchAttributes, FindData& data) {
    pattern = pattern.substr(0, pattern.find('\0'));
    std::string directoryPath, namePattern;
    splitPattern(pattern, directoryPath, namePattern);
    auto directory = resolvePath(directoryPath);
    if (!directory.ok()) return {directory.error};
    if (!directory.value.found) return {PATH_NOT_FOUND};
    int error = 0;
    auto table = nameTable(directory.value.host, &error, TableUse::search);
    if (!table) return {errorFromErrno(error, PATH_NOT_FOUND)};
    if (namePattern.empty() || searchAttributes == ATTR_VOLUME) return {NO_MORE_FILES};

    int onlyIndex = -1;
    bool exactName = !hasWildcards(namePattern);
    if (exactName && !isDotName(namePattern)) {
        auto named = resolvePath(pattern);
        if (!named.ok() || !named.value.found || named.value.directory != directory.value.host)
            return {FILE_NOT_FOUND};
        onlyIndex = table->findExact(named.value.name);
        if (onlyIndex < 0) return {FILE_NOT_FOUND};
    }
    int fd = open(directory.value.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {errorFromErrno(errno, PATH_NOT_FOUND)};

    int index = 0;
    Search& search = claimSlot(index);
    search.looks = looksFor(directory.value.host, table, searchAttributes);
    search.table = std::move(table);
    search.directoryFd = fd;
    search.pattern = spreadName(namePattern);
    search.onlyIndex = onlyIndex;
    search.attributes = searchAttributes;
    search.position = (directory.value.isRoot || onlyIndex >= 0) ? 0 : DOT;
    if (onlyIndex < 0) lookAhead(search);
    search.generation = ++searches().generation;
    storeSlot(data, index, search.generation);
    if (advance(search, data)) return {};
    endSearch(search);
    return {exactName ? static_cast<uint16_t>(FILE_NOT_FOUND) : static_cast<uint16_t>(NO_MORE_FILES)};
}

DosStatus findNext(FindData& data) {
    Search* search = slotOf(data);
    if (!search) return {NO_MORE_FILES};
    if (advance(*search, data)) return {};
    endSearch(*search);
    return {NO_MORE_FILES};
}

void resetSearches() {
    for (Search& search : searches().slots) endSearch(search);
    searches().generation = 0;
    searches().kept = KeptLooks{};
}

}  // namespace kd::dos
