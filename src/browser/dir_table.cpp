#include "browser/dir_table.h"

#include <cstring>
#include <string>
#include <string_view>

#include "browser/browser_state.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "core/startup_state.h"
#include "platform/dos.h"
#include "platform/names.h"

namespace kd {

namespace {

constexpr const char* SORT_LABELS[3] = {"Alpha sort on", "Extension sort on", "Sorting off "};

bool tableFull() { return dirTable().entryCount >= DIR_TABLE_CAPACITY; }

// Appends the search result's name area, as DOS leaves it, to the table; once the table is
// full, counts it as left out.
void appendFound(const dos::FindData& found) {
    DirTable& table = dirTable();
    if (tableFull()) {
        ++table.leftOut;
        return;
    }
    DirEntry entry;
    std::memcpy(entry.name, found.name, DIR_NAME_BYTES);
    table.entries.push_back(entry);
    ++table.entryCount;
}

enum class SearchPass { directories, files };

// One pass of the directory search over fileMask. Returns false on a search error; an
// empty match and the end of the directory are not errors.
bool searchPass(SearchPass pass) {
    const std::string_view mask(settings.fileMask, strnlen(settings.fileMask, FILE_MASK_BYTES));
    const uint8_t searchAttributes = pass == SearchPass::directories ? dos::ATTR_DIRECTORY : 0;
    dos::FindData found{};
    // The name area is filled with spaces first, so a short name is followed by its NUL
    // and then spaces: the sort compares them.
    std::memset(found.name, ' ', sizeof found.name);
    dos::DosStatus status = dos::findFirst(mask, searchAttributes, found);
    if (status.error == dos::FILE_NOT_FOUND || status.error == dos::NO_MORE_FILES) return true;
    while (status.ok()) {
        const bool isDirectory = found.attribute == dos::ATTR_DIRECTORY;
        if (isDirectory == (pass == SearchPass::directories)) appendFound(found);
        std::memset(found.name, ' ', sizeof found.name);
        status = dos::findNext(found);
    }
    if (status.error == dos::NO_MORE_FILES) {
        browserState().searchEnded = true;
        return true;
    }
    return false;
}

// A directory that cannot be read: back to the start drive, and a new scan there.
void abandonScan() {
    beep(BEEP_ERROR);
    const uint8_t startDrive = startupState().startDrive;
    // Already on the start drive: its current directory is the one that failed, so the
    // new scan starts from the drive's root rather than failing for ever.
    if (dos::currentDrive() == startDrive) dos::changeDirectory("\\");
    dos::selectDrive(startDrive);
    loopSignals().rescanRequested = true;
}

// The sort names of a group's entries: each entry's real name where it has one (an alias
// stands where its real name would), its 8.3 name otherwise ("." and "..").
std::vector<std::string> sortNamesOf(const DirEntry* entries, size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) names.emplace_back(entryName(entries[i]));
    const std::vector<std::string> real = dos::hostNamesInCurrentDirectory(names);
    for (size_t i = 0; i < count; ++i)
        names[i] = sortName(real[i].empty() ? names[i] : dos::hostNameCells(real[i]));
    return names;
}

SortKey fileSortKey() {
    if (settings.sortMode == SORT_BY_EXTENSION)
        return {settings.sortLength, settings.sortOffset, SortKeyPlace::afterExtension};
    return {settings.sortLength, settings.sortOffset, SortKeyPlace::fixedOffset};
}

}  // namespace

DirTable& dirTable() {
    static DirTable table;
    return table;
}

bool scanDirectory() {
    DirTable& table = dirTable();
    const uint16_t savedLength = settings.sortLength;
    const uint16_t savedOffset = settings.sortOffset;
    settings.sortLength = 8;
    settings.sortOffset = 0;
    table.entries.clear();
    table.entryCount = 0;
    table.directoryCount = 0;
    table.shownCount = 0;
    table.pageFull = false;
    table.leftOut = 0;

    const bool directoriesRead = searchPass(SearchPass::directories);
    if (directoriesRead) {
        table.directoryCount = table.entryCount;
        sortGroup(0, table.directoryCount, SortGroupKind::directories);
    }
    settings.sortLength = savedLength;
    settings.sortOffset = savedOffset;
    if (!directoriesRead || !searchPass(SearchPass::files)) {
        abandonScan();
        return false;
    }
    sortGroup(table.directoryCount, table.entryCount - table.directoryCount, SortGroupKind::files);
    return true;
}

void sortGroup(size_t first, size_t count, SortGroupKind group) {
    if (settings.sortMode == SORT_NONE || count < 2) return;
    settings.sortOffsetOther = settings.sortOffset;
    const SortKey key = group == SortGroupKind::files
                            ? fileSortKey()
                            : SortKey{settings.sortLength, settings.sortOffset, SortKeyPlace::fixedOffset};
    DirEntry* entries = dirTable().entries.data() + first;
    sortEntries(entries, sortNamesOf(entries, count), key);
}

void cycleSortMode() {
    settings.sortMode = static_cast<uint8_t>(settings.sortMode + 1);
    if (settings.sortMode == SORT_NONE) {
        settings.sortLabelRef = 2;
    } else if (settings.sortMode == SORT_BY_EXTENSION) {
        settings.sortLength = 3;
        settings.sortOffset = 10;
        settings.sortLabelRef = 1;
    } else {
        settings.sortMode = SORT_ALPHABETICAL;
        settings.sortLength = 12;
        settings.sortOffset = 0;
        settings.sortLabelRef = 0;
    }
}

const char* sortLabel() {
    const uint16_t label = settings.sortLabelRef;
    return SORT_LABELS[label < 3 ? label : settings.sortMode % 3];
}

void resetDirTable() { dirTable() = DirTable{}; }

}  // namespace kd
