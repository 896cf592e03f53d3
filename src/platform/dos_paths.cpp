// Drives, their current directories, the start directory, and DOS paths resolved to host
// paths.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_internal.h"
#include "platform/names.h"

namespace kd::dos {
namespace {

constexpr int DRIVE_C = 2;
constexpr int DRIVE_H = 7;

// The directory the shell started the program in, when the command line set one.
std::string& configuredStartDirectory() {
    static std::string path;
    return path;
}

struct Drive {
    std::string root;     // host path of the drive's root; "" when not mapped
    std::string current;  // host path of its current directory
    std::string shown;    // the current directory as DOS shows it
};

struct DriveTable {
    std::array<Drive, DRIVE_LETTERS> drives;
    int current = DRIVE_C;
    bool ready = false;
};

DriveTable& driveTable();

// A host path without "." or ".." components, doubled or trailing slashes.
std::string normalizeHost(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) out.append("/").append(part);
    return out.empty() ? "/" : out;
}

// The physical form of a directory when it exists, else its normalized form.
std::string canonicalDirectory(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return normalizeHost(path);
}

std::string homeDirectory() {
    if (const char* home = getenv("HOME"); home && *home == '/') return home;
    if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

// The drive whose root is the longest prefix of a host path (C: at least).
int driveOfHostPath(const std::string& path) {
    const DriveTable& table = driveTable();
    int best = DRIVE_C;
    size_t bestLength = 0;
    for (int d = 0; d < DRIVE_LETTERS; ++d) {
        const std::string& root = table.drives[d].root;
        if (root.empty() || !isWithin(path, root)) continue;
        size_t length = root == "/" ? 0 : root.size();
        if (length > bestLength) {
            best = d;
            bestLength = length;
        }
    }
    return best;
}

// The current directory of a drive as DOS shows it: 8.3 names, no leading backslash.
std::string shownDirectory(const Drive& drive) {
    std::string shown;
    std::string directory = drive.root;
    std::string_view rest = std::string_view(drive.current).substr(drive.root == "/" ? 1 : drive.root.size());
    while (!rest.empty()) {
        if (rest.front() == '/') rest.remove_prefix(1);
        size_t end = rest.find('/');
        std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        std::string shortName = displayName(directory, name);
        if (shortName.empty()) {
            std::string cp437;
            shortName = utf8ToCp437(name, cp437) ? cp437 : std::string(name);
        }
        if (!shown.empty()) shown += '\\';
        shown += shortName;
        directory = joinHost(directory, name);
    }
    return shown;
}

void mapDrivesFromEnvironment(DriveTable& table) {
    const char* mapping = getenv("KORDDRIVES");
    if (!mapping) return;
    std::string_view rest(mapping);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (item.size() < 3 || item[1] != '=' || item[2] != '/') continue;
        char letter = static_cast<char>(item[0] & ~0x20);
        // C: is always the root of the host's tree.
        if (letter < 'A' || letter > 'Z' || letter == 'A' + DRIVE_C) continue;
        table.drives[letter - 'A'].root = canonicalDirectory(std::string(item.substr(2)));
    }
}

DriveTable& driveTable() {
    static DriveTable table;
    if (!table.ready) {
        table.ready = true;
        for (Drive& drive : table.drives) drive = Drive{};
        table.drives[DRIVE_C].root = "/";
        table.drives[DRIVE_H].root = canonicalDirectory(homeDirectory());
        mapDrivesFromEnvironment(table);
        for (Drive& drive : table.drives) drive.current = drive.root;
        // A start directory that cannot be named is never taken for the root: H: instead.
        const std::string named = startDirectory();
        std::string start = named.empty() ? table.drives[DRIVE_H].root : canonicalDirectory(named);
        table.current = driveOfHostPath(start);
        table.drives[table.current].current = start;
        for (Drive& drive : table.drives)
            if (!drive.root.empty()) drive.shown = shownDirectory(drive);
    }
    return table;
}

Drive* mappedDrive(int drive) {
    if (drive < 0 || drive >= DRIVE_LETTERS) return nullptr;
    Drive& d = driveTable().drives[drive];
    return d.root.empty() ? nullptr : &d;
}

// Drive code of getCurrentDirectory and freeSpace: 0 = current, 1 = A.
Drive* driveOfCode(uint8_t code) {
    return mappedDrive(code == DEFAULT_DRIVE_CODE ? driveTable().current : code - 1);
}

bool hasControlOrReserved(std::string_view name) {
    for (char c : name)
        if (static_cast<uint8_t>(c) < 0x20 || std::string_view("\"*?<>|:").find(c) != std::string_view::npos)
            return true;
    return false;
}

bool isCurrentDirectory(const std::string& hostPath) {
    for (const Drive& drive : driveTable().drives)
        if (!drive.root.empty() && drive.current == hostPath) return true;
    return false;
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The last component of a path leading out of the current directory, when it is an
// alias there: the long host name it stands for, so a copy keeps the long name.
std::string longNameInCurrentDirectory(std::string_view typed, const std::string& targetDirectory) {
    const Drive& drive = driveTable().drives[driveTable().current];
    if (drive.current == targetDirectory) return {};
    auto table = nameTable(drive.current, nullptr);
    if (!table) return {};
    int at = table->findShort(typed);
    if (at < 0 || !table->entries()[static_cast<size_t>(at)].isAlias) return {};
    return table->entries()[static_cast<size_t>(at)].hostName;
}

// Finds one component in a host directory: exactly, then ignoring case, then (last
// component only) the long name of an alias of the current directory, then by 8.3 name.
// Returns the host name and whether it exists; fails when the directory is missing.
bool matchComponent(const std::string& directory, std::string_view typed, bool hostBytes, bool isLast,
                    std::string& hostName, bool& exists) {
    std::string converted = cp437ToUtf8(typed);
    hostName = hostBytes ? std::string(typed) : converted;
    exists = false;
    int error = 0;
    auto table = nameTable(directory, &error);
    if (!table && error != EACCES) return false;
    if (table) {
        auto use = [&](int at) {
            hostName = table->entries()[static_cast<size_t>(at)].hostName;
            return exists = true;
        };
        // Bytes past ASCII may be a host name given as it is (a UTF-8 path from the
        // command line or the environment) before they are code page 437.
        if ((hostBytes || converted.size() != typed.size()) && table->findExact(typed) >= 0) {
            hostName = typed;
            return exists = true;
        }
        if (int at = table->findExact(converted); at >= 0) return use(at);
        // For a name that is 8.3 already, a match ignoring case is the entry shown under
        // that name; only an alias needs more than one look.
        if (!isValidShortName(typed)) {
            if (int at = table->findIgnoringCase(converted); at >= 0) return use(at);
        } else {
            std::string longName = isLast ? longNameInCurrentDirectory(typed, directory) : std::string();
            if (!longName.empty()) {
                if (int at = table->findExact(longName); at >= 0) return use(at);
                if (int at = table->findIgnoringCase(longName); at >= 0) return use(at);
                hostName = longName;
                return true;
            }
            if (int at = table->findShort(typed); at >= 0) return use(at);
        }
    }
    // Not in the table (or the directory may be passed through but not read): a name
    // that exists exactly is still reached.
    if (hostBytes && entryExists(joinHost(directory, typed))) return exists = true;
    if (entryExists(joinHost(directory, converted))) hostName = converted, exists = true;
    return true;
}

}  // namespace

bool isWithin(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

std::string joinHost(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path.append(name);
    return path;
}

DosResult<ResolvedPath> resolvePath(std::string_view dosPath) {
    dosPath = dosPath.substr(0, dosPath.find('\0'));
    DriveTable& table = driveTable();
    ResolvedPath out;
    out.drive = table.current;
    bool hostBytes = false;
    std::string position;

    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        char letter = static_cast<char>(dosPath[0] & ~0x20);
        if (letter < 'A' || letter > 'Z' || !mappedDrive(letter - 'A')) return {{}, PATH_NOT_FOUND};
        out.drive = letter - 'A';
        dosPath.remove_prefix(2);
    } else if (!dosPath.empty() && dosPath[0] == '/') {
        hostBytes = true;
        position = "/";
    }
    const std::string& root = table.drives[out.drive].root;
    if (position.empty())
        position = (!dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/'))
                       ? root
                       : table.drives[out.drive].current;
    if (dosPath.empty()) return {{}, PATH_NOT_FOUND};

    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= dosPath.size()) {
        size_t end = dosPath.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = dosPath.size();
        if (end > at) parts.push_back(dosPath.substr(at, end - at));
        at = end + 1;
    }

    out.found = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        bool isLast = i + 1 == parts.size();
        out.endsInDots = isLast && (part == "." || part == "..");
        if (part == ".") continue;
        if (part == "..") {
            if (position == (hostBytes ? std::string("/") : root)) return {{}, PATH_NOT_FOUND};
            position = position.substr(0, std::max<size_t>(position.rfind('/'), 1));
            continue;
        }
        std::string hostName;
        bool exists = false;
        if (!matchComponent(position, part, hostBytes, isLast, hostName, exists)) return {{}, PATH_NOT_FOUND};
        if (!exists && !isLast) return {{}, PATH_NOT_FOUND};
        if (isLast) {
            out.directory = position;
            out.name = hostName;
            out.asTyped = hostBytes ? std::string(part) : cp437ToUtf8(part);
            out.found = exists;
            out.creatable = exists || !hasControlOrReserved(part);
        }
        position = joinHost(position, hostName);
    }
    if (out.name.empty()) {
        // The path ends in a directory reached by ".", ".." or a root.
        out.directory = position.substr(0, std::max<size_t>(position.rfind('/'), 1));
        out.name = position == "/" ? "" : position.substr(position.rfind('/') + 1);
    }
    out.host = position;
    if (hostBytes) out.drive = driveOfHostPath(position);
    out.isRoot = position == "/" || position == table.drives[out.drive].root;
    return {out, DOS_OK};
}

DosResult<std::string> hostPath(std::string_view dosPath) {
    auto resolved = resolvePath(dosPath);
    return {resolved.value.host, resolved.error};
}

std::string hostNameOf(std::string_view dosPath) {
    const DosResult<ResolvedPath> resolved = resolvePath(dosPath);
    if (!resolved.ok() || !resolved.value.found || resolved.value.isRoot || resolved.value.endsInDots)
        return {};
    return resolved.value.name;
}

std::vector<std::string> hostNamesInCurrentDirectory(const std::vector<std::string>& shortNames) {
    std::vector<std::string> names(shortNames.size());
    const DriveTable& table = driveTable();
    const auto kept = nameTable(table.drives[table.current].current, nullptr);
    if (!kept) return names;
    const std::vector<NameEntry>& entries = kept->entries();
    // Names as a search returns them come in the table's order: each is tried first at the
    // entry after the one before.
    size_t next = 0;
    for (size_t i = 0; i < shortNames.size(); ++i) {
        if (shortNames[i] == "." || shortNames[i] == "..") continue;
        const bool inOrder = next < entries.size() && entries[next].shortName == shortNames[i];
        const int at = inOrder ? static_cast<int>(next) : kept->findShort(shortNames[i]);
        if (at < 0) continue;
        names[i] = entries[static_cast<size_t>(at)].hostName;
        next = static_cast<size_t>(at) + 1;
    }
    return names;
}

std::string shownRealName(std::string_view dosPath) {
    const std::string real = hostNameOf(dosPath);
    if (real.empty()) return std::string(dosPath);
    const size_t cut = dosPath.find_last_of("\\/:");
    const std::string_view directory =
        cut == std::string_view::npos ? std::string_view() : dosPath.substr(0, cut + 1);
    return std::string(directory) + hostNameCells(real);
}

uint8_t currentDrive() { return static_cast<uint8_t>(driveTable().current); }

uint8_t selectDrive(uint8_t drive) {
    DriveTable& table = driveTable();
    if (mappedDrive(drive)) table.current = drive;
    int count = MIN_DRIVE_COUNT;
    for (int d = 0; d < DRIVE_LETTERS; ++d)
        if (!table.drives[d].root.empty()) count = std::max(count, d + 1);
    return static_cast<uint8_t>(count);
}

bool driveExists(uint8_t drive) { return mappedDrive(drive) != nullptr; }

DosResult<std::string> getCurrentDirectory(uint8_t driveCode) {
    const Drive* drive = driveOfCode(driveCode);
    if (!drive) return {{}, INVALID_DRIVE};
    return {drive->shown, DOS_OK};
}

DosStatus changeDirectory(std::string_view path) {
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    struct stat st {};
    if (!resolved.value.found || stat(resolved.value.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        access(resolved.value.host.c_str(), X_OK) != 0)
        return {PATH_NOT_FOUND};
    Drive& drive = driveTable().drives[resolved.value.drive];
    drive.current = resolved.value.host;
    drive.shown = shownDirectory(drive);
    return {DOS_OK};
}

DosStatus makeDirectory(std::string_view path) {
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    if (resolved.value.found) return {ACCESS_DENIED};
    if (!resolved.value.creatable) return {PATH_NOT_FOUND};
    if (mkdir(resolved.value.host.c_str(), 0777) != 0) return {errorFromErrno(errno, PATH_NOT_FOUND)};
    invalidateNameTable(resolved.value.directory);
    return {DOS_OK};
}

DosStatus removeDirectory(std::string_view path) {
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    if (!resolved.value.found || resolved.value.isRoot)
        return {resolved.value.isRoot ? ACCESS_DENIED : PATH_NOT_FOUND};
    struct stat st {};
    if (stat(resolved.value.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {PATH_NOT_FOUND};
    if (isCurrentDirectory(resolved.value.host)) return {REMOVE_CURRENT_DIRECTORY};
    if (rmdir(resolved.value.host.c_str()) != 0) return {errorFromErrno(errno, PATH_NOT_FOUND)};
    invalidateNameTable(resolved.value.directory);
    return {DOS_OK};
}

bool holdsCurrentDirectory(const std::string& hostPath) {
    for (const Drive& drive : driveTable().drives)
        if (!drive.root.empty() && isWithin(drive.current, hostPath)) return true;
    return false;
}

DosResult<FreeSpace> freeSpace(uint8_t driveCode) {
    constexpr uint64_t SECTOR = 512;
    constexpr uint64_t MOST_CLUSTERS = 0xFFFF;
    constexpr uint64_t MOST_SECTORS_PER_CLUSTER = 128;
    const Drive* drive = driveOfCode(driveCode);
    if (!drive) return {{}, INVALID_DRIVE};
    struct statvfs fs {};
    if (statvfs(drive->current.c_str(), &fs) != 0 && statvfs(drive->root.c_str(), &fs) != 0)
        return {{}, INVALID_DRIVE};
    uint64_t bytesFree = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    uint64_t bytesTotal = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
    // The smallest cluster that lets the disk's clusters be counted in 16 bits; a disk too
    // large even for 64 KB clusters is counted up to 0xFFFF of them, so the 32-bit product
    // of the three figures never wraps.
    uint64_t sectorsPerCluster = 1;
    while (sectorsPerCluster < MOST_SECTORS_PER_CLUSTER &&
           bytesTotal / (sectorsPerCluster * SECTOR) > MOST_CLUSTERS)
        sectorsPerCluster *= 2;
    uint64_t cluster = sectorsPerCluster * SECTOR;
    FreeSpace space;
    space.bytesPerSector = static_cast<uint16_t>(SECTOR);
    space.sectorsPerCluster = static_cast<uint16_t>(sectorsPerCluster);
    space.availableClusters = static_cast<uint16_t>(std::min(bytesFree / cluster, MOST_CLUSTERS));
    space.totalClusters = static_cast<uint16_t>(std::min(bytesTotal / cluster, MOST_CLUSTERS));
    space.bytesFree = bytesFree;
    return {space, DOS_OK};
}

DosResult<uint64_t> bytesFreeAt(std::string_view path) {
    const auto resolved = resolvePath(path);
    if (!resolved.ok()) return {0, resolved.error};
    if (!resolved.value.found) return {0, PATH_NOT_FOUND};
    struct statvfs fs {};
    if (statvfs(resolved.value.host.c_str(), &fs) != 0) return {0, errorFromErrno(errno, PATH_NOT_FOUND)};
    return {static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize, DOS_OK};
}

void resetDrives() { driveTable().ready = false; }

std::string startDirectory() {
    if (!configuredStartDirectory().empty()) return configuredStartDirectory();
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::optional<std::string> hostStartDirectory() {
    std::string start = startDirectory();
    if (start.empty()) return std::nullopt;
    return start;
}

std::string fromStartDirectory(std::string_view hostPath) {
    if (hostPath.starts_with('/') || configuredStartDirectory().empty()) return std::string(hostPath);
    return joinHost(configuredStartDirectory(), hostPath);
}

void setHostWorkingDirectory(std::string path) { configuredStartDirectory() = std::move(path); }

}  // namespace kd::dos
