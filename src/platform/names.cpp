#include "platform/names.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/text_encoding.h"

namespace kd::dos {
namespace {

constexpr size_t STEM_LENGTH = 8;
constexpr size_t EXTENSION_LENGTH = 3;
constexpr size_t KEPT_TABLES = 256;
// Names added to a table after it was built, looked through one by one: past these the
// directory is read and sorted again.
constexpr size_t MOST_ADDED = 256;
// A directory changed within this many nanoseconds of reading it may change again
// without its modification time moving on (file systems stamp with a coarse clock); one
// whose stamps are whole seconds may keep no more than seconds, or two of them (FAT).
constexpr int64_t STAMP_GRANULARITY_NS = 50'000'000;
constexpr int64_t WHOLE_SECONDS_GRANULARITY_NS = 2'000'000'000 + STAMP_GRANULARITY_NS;

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string foldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = lowerAscii(c);
    return folded;
}

// The characters DOS allows in a name besides letters and digits; bytes 0x80-0xFE too.
bool isShortNameChar(uint8_t c) {
    if (c >= 0x80) return c != 0xFF;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The stem and extension an alias is made from: the host name in code page 437 with
// spaces and extra dots dropped, leading dots ignored, letters upper-cased, and every
// character DOS does not allow (or the code page lacks) as "_".
struct AliasBasis {
    std::string stem;
    std::string extension;
};

AliasBasis aliasBasis(std::string_view hostName) {
    size_t start = hostName.find_first_not_of('.');
    if (start == std::string_view::npos) start = hostName.size();
    std::string_view body = hostName.substr(start);
    size_t lastDot = body.rfind('.');
    std::string_view stemPart = lastDot == std::string_view::npos ? body : body.substr(0, lastDot);
    std::string_view extensionPart =
        lastDot == std::string_view::npos ? std::string_view() : body.substr(lastDot + 1);

    auto clean = [](std::string_view part, size_t limit) {
        std::string out;
        while (!part.empty() && out.size() < limit) {
            char32_t ch = 0;
            int taken = decodeUtf8(part, ch);
            part.remove_prefix(static_cast<size_t>(taken));
            if (ch == U' ' || ch == U'.') continue;
            int byte = unicodeToCp437(ch);
            if (byte < 0 || !isShortNameChar(static_cast<uint8_t>(byte))) byte = '_';
            out.push_back(upperAscii(static_cast<char>(byte)));
        }
        return out;
    };
    AliasBasis basis{clean(stemPart, STEM_LENGTH), clean(extensionPart, EXTENSION_LENGTH)};
    if (basis.stem.empty()) basis.stem = "_";
    return basis;
}

std::string aliasName(const AliasBasis& basis, int number) {
    std::string digits = "~" + std::to_string(number);
    std::string name = basis.stem.substr(0, STEM_LENGTH - std::min(digits.size(), STEM_LENGTH - 1)) + digits;
    if (!basis.extension.empty()) name += "." + basis.extension;
    return name;
}

bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The host name as it is shown when it already is an 8.3 name in code page 437.
bool ownShortName(std::string_view hostName, std::string& shortName) {
    // Printable ASCII is its own code page 437 text: most names are, and most long ones are
    // seen not to be 8.3 names before anything is made of them.
    if (isPrintableAscii(hostName)) {
        if (!isValidShortName(hostName)) return false;
        shortName = hostName;
        return true;
    }
    return utf8ToCp437(hostName, shortName) && isValidShortName(shortName);
}

struct KeptTable {
    std::shared_ptr<NameTable> table;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool confirmed = false;  // read late enough that any later change moves the stamps
    bool stale = false;
    int watch = -1;             // the change-notice watch on the directory, when there is one
    uint64_t entryChanges = 0;  // notices of changed attributes or contents of its entries
    uint64_t lastUse = 0;
};

struct NameTableCache {
    std::unordered_map<std::string, KeptTable> tables;
    std::unordered_map<int, std::string> watched;  // watch -> directory
    int notices = -1;                              // the inotify descriptor
    uint64_t useClock = 0;
};

NameTableCache& cache() {
    static NameTableCache instance;
    return instance;
}

constexpr uint32_t NAME_CHANGES =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Changes that leave the names as they are: what a search learnt of the entries is out of date.
constexpr uint32_t ENTRY_CHANGES = IN_ATTRIB | IN_MODIFY;

// The notices of a rename the layer made itself in a watched directory, which change
// nothing its table does not already know.
struct OwnPlacement {
    int watch = -1;
    std::string_view temporaryName;
    std::string_view hostName;

    bool covers(const inotify_event& event) const {
        if (event.wd != watch || event.len == 0) return false;
        const std::string_view name(event.name);
        return (name == temporaryName && (event.mask & (IN_CREATE | IN_MOVED_FROM))) ||
               (name == hostName && (event.mask & IN_MOVED_TO));
    }
};

// Marks the tables of the directories whose names changed since the last look as stale, and
// counts the changes to their entries that leave the names as they are.
void readChangeNotices(NameTableCache& kept, const OwnPlacement* own = nullptr) {
    if (kept.notices < 0) return;
    alignas(inotify_event) char buffer[16384];
    ssize_t got;
    while ((got = read(kept.notices, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (own && own->covers(*event)) continue;
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto& [path, table] : kept.tables) table.stale = true;
                continue;
            }
            auto dir = kept.watched.find(event->wd);
            if (dir == kept.watched.end()) continue;
            auto table = kept.tables.find(dir->second);
            if (table == kept.tables.end()) continue;
            if ((event->mask & ~(ENTRY_CHANGES | IN_ISDIR)) == 0) {
                ++table->second.entryChanges;
            } else {
                table->second.stale = true;
                if (event->mask & IN_IGNORED) table->second.watch = -1;
            }
            if (event->mask & IN_IGNORED) kept.watched.erase(dir);
        }
    }
}

void stopWatching(NameTableCache& kept, KeptTable& table) {
    if (table.watch < 0) return;
    inotify_rm_watch(kept.notices, table.watch);
    kept.watched.erase(table.watch);
    table.watch = -1;
}

// Starts watching a directory before it is read, so no change after the reading is missed.
// Only a search starts the change notices; once they are there every table is watched.
int watchDirectory(NameTableCache& kept, const std::string& hostDirectory, TableUse use) {
    if (kept.notices < 0 && use == TableUse::search) kept.notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (kept.notices < 0) return -1;
    int watch = inotify_add_watch(kept.notices, hostDirectory.c_str(), NAME_CHANGES | ENTRY_CHANGES);
    if (watch >= 0) kept.watched[watch] = hostDirectory;
    return watch;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// True when a directory read at readAt with these stamps was read late enough after its
// last change that any change since has moved them on.
bool stampsVouch(const struct stat& st, const timespec& readAt) {
    const bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const int64_t lastStamp = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
    return nanoseconds(readAt) - lastStamp >=
           (wholeSeconds ? WHOLE_SECONDS_GRANULARITY_NS : STAMP_GRANULARITY_NS);
}

bool readDirectoryNames(const std::string& hostDirectory, std::vector<std::string>& names, int& error) {
    DIR* dir = opendir(hostDirectory.c_str());
    if (!dir) {
        error = errno;
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    closedir(dir);
    return true;
}

void evictOldestTable(NameTableCache& kept) {
    auto oldest = kept.tables.begin();
    for (auto it = kept.tables.begin(); it != kept.tables.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest == kept.tables.end()) return;
    stopWatching(kept, oldest->second);
    kept.tables.erase(oldest);
}

}  // namespace

bool isValidShortName(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (stem.empty() || stem.size() > STEM_LENGTH || extension.size() > EXTENSION_LENGTH) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    auto allowed = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](char c) { return isShortNameChar(static_cast<uint8_t>(c)); });
    };
    return allowed(stem) && allowed(extension);
}

std::string spreadName(std::string_view name) {
    std::string spread(STEM_LENGTH + EXTENSION_LENGTH, ' ');
    // "." and ".." are names without an extension, as DOS keeps them in a directory.
    if (name == "." || name == "..") return spread.replace(0, name.size(), name);
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [&spread](std::string_view part, size_t at, size_t length) {
        for (size_t i = 0; i < length && i < part.size(); ++i) {
            if (part[i] == '*') {
                std::fill(spread.begin() + static_cast<long>(at + i),
                          spread.begin() + static_cast<long>(at + length), '?');
                return;
            }
            spread[at + i] = upperAscii(part[i]);
        }
    };
    fill(stem, 0, STEM_LENGTH);
    fill(extension, STEM_LENGTH, EXTENSION_LENGTH);
    return spread;
}

bool matchesSpreadPattern(std::string_view name, std::string_view spreadPattern) {
    // "*.*" spreads to "?" alone, which every name matches: the names need no spreading.
    if (spreadPattern.find_first_not_of('?') == std::string_view::npos) return true;
    std::string spreadTarget = spreadName(name);
    for (size_t i = 0; i < spreadPattern.size() && i < spreadTarget.size(); ++i)
        if (spreadPattern[i] != '?' && spreadPattern[i] != spreadTarget[i]) return false;
    return true;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    return matchesSpreadPattern(name, spreadName(pattern));
}

std::string upperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = upperAscii(c);
    return upper;
}

NameTable::NameTable(std::vector<std::string> hostNames, const NameTable* previous) {
    std::sort(hostNames.begin(), hostNames.end());
    // Room for the names the layer adds itself (add) without moving the strings the indexes
    // point into.
    const size_t room = hostNames.size() + hostNames.size() / 2 + 16;
    entries_.reserve(room);
    foldedHosts_.reserve(room);
    upperShorts_.reserve(room);
    entries_.resize(hostNames.size());
    sortedCount_ = hostNames.size();
    upperShorts_.resize(hostNames.size());
    byShort_.reserve(entries_.size());
    byFoldedHost_.reserve(entries_.size());
    std::vector<size_t> needAlias;
    std::vector<size_t> keptAliases;
    std::vector<std::string> own(hostNames.size());
    std::vector<bool> hasOwn(hostNames.size());

    // The indexes keep views of the strings in place: the vectors have their room already.
    auto claim = [&](size_t i, std::string shortName, bool isAlias) {
        upperShorts_[i] = upperName(shortName);
        if (!byShort_.insert(static_cast<int>(i)).second) {
            upperShorts_[i].clear();
            return false;
        }
        entries_[i].shortName = std::move(shortName);
        entries_[i].isAlias = isAlias;
        return true;
    };
    auto previousEntry = [&](size_t i) -> const NameEntry* {
        if (!previous) return nullptr;
        int at = previous->findExact(entries_[i].hostName);
        return at < 0 ? nullptr : &previous->entries()[static_cast<size_t>(at)];
    };

    // Names that are 8.3 already come first, those seen before ahead of new ones, so a
    // case collision (README beside readme) is settled the same way at every scan.
    for (size_t i = 0; i < hostNames.size(); ++i) {
        entries_[i].hostName = std::move(hostNames[i]);
        hasOwn[i] = ownShortName(entries_[i].hostName, own[i]);
        const NameEntry* before = previousEntry(i);
        if (before && !before->isAlias && hasOwn[i]) claim(i, own[i], false);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].shortName.empty()) continue;
        const NameEntry* before = previousEntry(i);
        if (before && before->isAlias) {
            keptAliases.push_back(i);
        } else if (!hasOwn[i] || !claim(i, own[i], false)) {
            needAlias.push_back(i);
        }
    }
    for (size_t i : keptAliases)
        if (!claim(i, previousEntry(i)->shortName, true)) needAlias.push_back(i);
    std::sort(needAlias.begin(), needAlias.end());

    std::unordered_map<std::string, int> nextNumber;
    for (size_t i : needAlias) {
        AliasBasis basis = aliasBasis(entries_[i].hostName);
        int& number = nextNumber[basis.stem + "." + basis.extension];
        do ++number;
        while (!claim(i, aliasName(basis, number), true));
    }

    for (size_t i = 0; i < entries_.size(); ++i) {
        foldedHosts_.push_back(foldName(entries_[i].hostName));
        if (!entries_[i].isAlias) byFoldedHost_.insert(static_cast<int>(i));
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].isAlias) byFoldedHost_.insert(static_cast<int>(i));
}

bool NameTable::add(std::string_view hostName) {
    if (findExact(hostName) >= 0) return true;
    if (entries_.size() == entries_.capacity() || foldedHosts_.size() == foldedHosts_.capacity() ||
        upperShorts_.size() == upperShorts_.capacity() || entries_.size() - sortedCount_ >= MOST_ADDED)
        return false;
    std::string shortName;
    const bool isAlias = !ownShortName(hostName, shortName);
    if (!isAlias && byShort_.find(upperName(shortName)) >= 0) return false;
    if (isAlias) {
        // As a new table numbers a new alias: the first number its basis has free.
        const AliasBasis basis = aliasBasis(hostName);
        int number = 0;
        do shortName = aliasName(basis, ++number);
        while (byShort_.find(upperName(shortName)) >= 0);
    }
    const int index = static_cast<int>(entries_.size());
    entries_.push_back(NameEntry{std::string(hostName), shortName, isAlias});
    foldedHosts_.push_back(foldName(hostName));
    upperShorts_.push_back(upperName(shortName));
    byShort_.insert(index);
    // A name ignoring case finds an entry shown under its own name before an alias, and
    // among those of one kind the first host name in order, as a new table has it.
    auto [held, inserted] = byFoldedHost_.insert(index);
    if (!inserted) {
        const NameEntry& before = entries_[static_cast<size_t>(*held)];
        if (before.isAlias != isAlias ? !isAlias : hostName < before.hostName) *held = index;
    }
    return true;
}

int NameTable::findExact(std::string_view hostName) const {
    const auto sortedEnd = entries_.begin() + static_cast<long>(sortedCount_);
    const auto at =
        std::lower_bound(entries_.begin(), sortedEnd, hostName,
                         [](const NameEntry& entry, std::string_view name) { return entry.hostName < name; });
    if (at != sortedEnd && at->hostName == hostName) return static_cast<int>(at - entries_.begin());
    for (auto added = sortedEnd; added != entries_.end(); ++added)
        if (added->hostName == hostName) return static_cast<int>(added - entries_.begin());
    return -1;
}

int NameTable::findIgnoringCase(std::string_view hostName) const {
    return byFoldedHost_.find(foldName(hostName));
}

int NameTable::findShort(std::string_view shortName) const { return byShort_.find(upperName(shortName)); }

namespace {
uint32_t keyHash(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }
}  // namespace

void NameTable::NameIndex::reserve(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) resize(slots);
}

size_t NameTable::NameIndex::slotOf(std::string_view key, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].entry >= 0 &&
           (slots_[at].hash != hash || keys_[static_cast<size_t>(slots_[at].entry)] != key))
        at = (at + 1) & mask;
    return at;
}

void NameTable::NameIndex::resize(size_t slotCount) {
    std::vector<Slot> held = std::move(slots_);
    slots_.assign(slotCount, Slot{});
    for (const Slot& slot : held)
        if (slot.entry >= 0) slots_[slotOf(keys_[static_cast<size_t>(slot.entry)], slot.hash)] = slot;
}

int NameTable::NameIndex::find(std::string_view key) const {
    if (slots_.empty()) return -1;
    return slots_[slotOf(key, keyHash(key))].entry;
}

std::pair<int*, bool> NameTable::NameIndex::insert(int entry) {
    // Kept at most half full, so a search meets a free slot soon.
    if (2 * (used_ + 1) > slots_.size()) resize(std::max<size_t>(16, 2 * slots_.size()));
    const std::string_view key = keys_[static_cast<size_t>(entry)];
    const uint32_t hash = keyHash(key);
    Slot& slot = slots_[slotOf(key, hash)];
    if (slot.entry >= 0) return {&slot.entry, false};
    slot = Slot{hash, entry};
    ++used_;
    return {&slot.entry, true};
}

std::shared_ptr<const NameTable> nameTable(const std::string& hostDirectory, int* errnoOut, TableUse use) {
    NameTableCache& kept = cache();
    auto found = kept.tables.find(hostDirectory);
    if (use == TableUse::lookUp && found != kept.tables.end() && found->second.watch >= 0) {
        readChangeNotices(kept);
        KeptTable& entry = found->second;
        if (!entry.stale && entry.watch >= 0) {
            entry.lastUse = ++kept.useClock;
            return entry.table;
        }
    }

    // A search watches a kept table's directory before it looks at the stamps: they vouch
    // for the table up to now, the notices from then on.
    const bool watched = found != kept.tables.end() && found->second.watch >= 0;
    if (use == TableUse::search && found != kept.tables.end() && !watched)
        found->second.watch = watchDirectory(kept, hostDirectory, use);

    struct stat st {};
    int failure = stat(hostDirectory.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (failure != 0) {
        if (errnoOut) *errnoOut = failure;
        return nullptr;
    }
    if (found != kept.tables.end()) {
        KeptTable& entry = found->second;
        readChangeNotices(kept);
        // A watched directory's notices are exact; without them the stamps must tell.
        bool unchanged = watched || (entry.confirmed && sameTime(entry.modified, st.st_mtim) &&
                                     sameTime(entry.changed, st.st_ctim));
        if (unchanged && !entry.stale && entry.device == st.st_dev && entry.inode == st.st_ino) {
            entry.lastUse = ++kept.useClock;
            return entry.table;
        }
    }

    if (found == kept.tables.end() && kept.tables.size() >= KEPT_TABLES) evictOldestTable(kept);
    KeptTable& entry = kept.tables[hostDirectory];
    // A watch on this very directory goes on telling of every change after the notices
    // just read; a directory put in its place needs a watch of its own.
    if (entry.watch < 0 || entry.device != st.st_dev || entry.inode != st.st_ino) {
        stopWatching(kept, entry);
        entry.watch = watchDirectory(kept, hostDirectory, use);
    }
    timespec readAt{};
    clock_gettime(CLOCK_REALTIME, &readAt);
    std::vector<std::string> names;
    int error = 0;
    if (!readDirectoryNames(hostDirectory, names, error)) {
        stopWatching(kept, entry);
        kept.tables.erase(hostDirectory);
        if (errnoOut) *errnoOut = error;
        return nullptr;
    }
    entry.table = std::make_shared<NameTable>(std::move(names), entry.table.get());
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.modified = st.st_mtim;
    entry.changed = st.st_ctim;
    entry.confirmed = stampsVouch(st, readAt);
    entry.stale = false;
    entry.lastUse = ++kept.useClock;
    return entry.table;
}

int64_t entryChangeCount(const std::string& hostDirectory) {
    NameTableCache& kept = cache();
    readChangeNotices(kept);
    auto found = kept.tables.find(hostDirectory);
    if (found == kept.tables.end() || found->second.watch < 0 || found->second.stale) return -1;
    return static_cast<int64_t>(found->second.entryChanges);
}

void invalidateNameTable(const std::string& hostDirectory) {
    auto found = cache().tables.find(hostDirectory);
    if (found != cache().tables.end()) found->second.stale = true;
}

void notePlacedEntry(const std::string& hostDirectory, std::string_view temporaryName,
                     std::string_view hostName) {
    NameTableCache& kept = cache();
    auto found = kept.tables.find(hostDirectory);
    if (found == kept.tables.end()) return;
    KeptTable& entry = found->second;
    const OwnPlacement own{entry.watch, temporaryName, hostName};
    readChangeNotices(kept, entry.watch >= 0 ? &own : nullptr);
    // A search holding the table goes on with the names it started with.
    if (entry.stale || entry.watch < 0 || entry.table.use_count() != 1 || !entry.table->add(hostName))
        entry.stale = true;
}

void resetNameTables() {
    NameTableCache& kept = cache();
    if (kept.notices >= 0) close(kept.notices);
    kept.notices = -1;
    kept.watched.clear();
    kept.tables.clear();
    kept.useClock = 0;
}

std::string displayName(const std::string& hostDirectory, std::string_view hostName) {
    auto table = nameTable(hostDirectory);
    if (!table) return {};
    int at = table->findExact(hostName);
    return at < 0 ? std::string() : table->entries()[static_cast<size_t>(at)].shortName;
}

std::string hostNameCells(std::string_view hostName) {
    // Printable ASCII is its own cells: most names are.
    if (isPrintableAscii(hostName)) return std::string(hostName);
    std::string cells;
    const auto* bytes = reinterpret_cast<const uint8_t*>(hostName.data());
    for (size_t at = 0; at < hostName.size();) {
        int cell = 0;
        at += static_cast<size_t>(decodeUtf8Cell(bytes + at, hostName.size() - at, cell));
        if (cell < 0) continue;
        cells.push_back(cell < 0x20 || cell == 0x7F ? static_cast<char>(UNKNOWN_CHARACTER)
                                                    : static_cast<char>(cell));
    }
    return cells;
}

std::string fitCells(std::string_view cells, size_t width) {
    constexpr std::string_view CUT = "...";
    if (cells.size() <= width) return std::string(cells);
    if (width <= CUT.size()) return std::string(cells.substr(0, width));
    const size_t kept = width - CUT.size();
    const size_t head = (kept + 1) / 2;
    return std::string(cells.substr(0, head)) + std::string(CUT) +
           std::string(cells.substr(cells.size() - (kept - head)));
}

}  // namespace kd::dos
