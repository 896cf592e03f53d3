// The DOS services that need no file: the clock, packed dates, the version, the
// environment, the attribute rules and host errors as DOS codes.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_internal.h"

namespace kd::dos {
namespace {

constexpr int FIRST_YEAR = 1980;
// The year has seven bits in the date word: 1980 + 127 = 2107.
constexpr int LAST_YEAR = 2107;
constexpr uint16_t FIRST_DATE = (1 << 5) | 1;  // 1 January 1980

// The effective ids and supplementary groups that userCanWrite compares with a file's owner and
// group.
struct UserIdentity {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

UserIdentity readIdentity() {
    UserIdentity who;
    who.user = geteuid();
    who.group = getegid();
    // The first call only counts, the second fills. A failure returns -1, which must be raised to
    // 0 before it becomes an enormous size.
    int count = getgroups(0, nullptr);
    who.groups.resize(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) who.groups.resize(static_cast<size_t>(std::max(getgroups(count, who.groups.data()), 0)));
    return who;
}

// Read at first use (threads of a search may share that) and again at a reset.
UserIdentity& identity() {
    static UserIdentity who = readIdentity();
    return who;
}

// 0 = Sunday, by Sakamoto's method.
uint8_t weekdayOf(int year, int month, int day) {
    static constexpr int OFFSETS[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // A packed date has four bits for the month, so 0 and 13 to 15 can arrive here and would index
    // outside the table.
    if (month < 1 || month > 12) return 0;
    // January and February count with the year before, which puts the leap day last. For 1 January
    // 1980 the sum is 1979 + 494 - 19 + 4 + 0 + 1 = 2459, and 2459 % 7 = 2, a Tuesday.
    if (month < 3) year -= 1;
    return static_cast<uint8_t>((year + year / 4 - year / 100 + year / 400 + OFFSETS[month - 1] + day) % 7);
}

// The last failure the host gave a cause for, and the code the program was told.
struct LastHostError {
    // 0 is a value of its own: a refusal without an errno, which errorText words as "Not a regular
    // file".
    int hostError = -1;  // -1: none
    uint16_t code = DOS_OK;
};

LastHostError& lastHostError() {
    static LastHostError last;
    return last;
}

// The host error that usually stands behind a DOS code.
int usualHostError(uint16_t error) {
    switch (error) {
        case FILE_NOT_FOUND:
        case PATH_NOT_FOUND: return ENOENT;
        case ACCESS_DENIED: return EACCES;
        case TOO_MANY_FILES: return EMFILE;
        case INVALID_HANDLE: return EBADF;
        case INVALID_DRIVE: return ENODEV;
        case NOT_SAME_DEVICE: return EXDEV;
        case WRITE_PROTECTED: return EROFS;
        case FILE_EXISTS: return EEXIST;
        default: return EIO;
    }
}

// ENOENT does not tell whether the file or a directory on its path is absent, so the caller passes
// the code to use as missing.
uint16_t codeForErrno(int error, uint16_t missing) {
    switch (error) {
        case ENOENT: return missing;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
        case ETXTBSY:
        case EBUSY:
        case ENOSPC:
        case EDQUOT: return ACCESS_DENIED;
        case EMFILE:
        case ENFILE: return TOO_MANY_FILES;
        case EXDEV: return NOT_SAME_DEVICE;
        case EBADF: return INVALID_HANDLE;
        default: return GENERAL_FAILURE;
    }
}

}  // namespace

uint16_t errorFromErrno(int error, uint16_t missing) {
    return noteHostError(error, codeForErrno(error, missing));
}

// Returns the code unchanged so that a caller can record the cause and return in one expression.
// Each call replaces the record before it.
uint16_t noteHostError(int hostError, uint16_t code) {
    lastHostError() = {hostError, code};
    return code;
}

// The recorded cause is used only when its code matches. After EISDIR was turned into
// ACCESS_DENIED, asking for ACCESS_DENIED gives the directory message, while asking for
// INVALID_DRIVE falls back to ENODEV.
std::string errorText(uint16_t error) {
    const LastHostError& last = lastHostError();
    if (last.code == error && last.hostError == 0) return "Not a regular file";
    return std::strerror(last.code == error && last.hostError > 0 ? last.hostError : usualHostError(error));
}

// The first class that fits decides, as in the usual Unix check: an owner without the write bit is
// refused even if the group has it. Root is held to the bits too, so a file with no write bit at
// all counts as read-only for root.
bool userCanWrite(const struct stat& st) {
    const UserIdentity& who = identity();
    if (who.user == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_uid == who.user) return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == who.group ||
        std::find(who.groups.begin(), who.groups.end(), st.st_gid) != who.groups.end())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

bool isUnlisted(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

// A writable ".profile" gives 0x20 | 0x02 = 0x22. Directories return before the permission test
// and so never show as read-only.
uint8_t attributesOf(std::string_view hostName, const struct stat& st) {
    uint8_t hidden = (!hostName.empty() && hostName[0] == '.') ? ATTR_HIDDEN : 0;
    if (S_ISDIR(st.st_mode)) return ATTR_DIRECTORY | hidden;
    if (!S_ISREG(st.st_mode)) return ATTR_SYSTEM | hidden;
    return static_cast<uint8_t>(ATTR_ARCHIVE | hidden | (userCanWrite(st) ? 0 : ATTR_READ_ONLY));
}

PackedStamp stampOf(const struct stat& st) { return packHostTime(st.st_mtim.tv_sec); }

// Only the year is clamped; month and day are just masked to their fields. 15 March 2024 gives 44
// << 9 | 3 << 5 | 15 = 0x586F.
uint16_t packDosDate(int year, int month, int day) {
    if (year < FIRST_YEAR) return FIRST_DATE;
    if (year > LAST_YEAR) year = LAST_YEAR, month = 12, day = 31;
    return static_cast<uint16_t>(((year - FIRST_YEAR) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

CalendarDate unpackDosDate(uint16_t date) {
    CalendarDate out;
    out.year = static_cast<uint16_t>(FIRST_YEAR + (date >> 9));
    out.month = static_cast<uint8_t>((date >> 5) & 0x0F);
    out.day = static_cast<uint8_t>(date & 0x1F);
    out.weekday = weekdayOf(out.year, out.month, out.day);
    return out;
}

// Seconds are stored in twos, so an odd one rounds down: 13:45:31 packs as 0x6DAF and unpacks as
// 13:45:30.
uint16_t packDosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

TimeOfDay unpackDosTime(uint16_t time) {
    TimeOfDay out;
    out.hour = static_cast<uint8_t>(time >> 11);
    out.minute = static_cast<uint8_t>((time >> 5) & 0x3F);
    out.second = static_cast<uint8_t>((time & 0x1F) * 2);
    return out;
}

PackedStamp packHostTime(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    // The limits are tested on the local year, after the time zone is applied. localtime_r returns
    // null when the year does not fit its field.
    if (!localtime_r(&t, &local) || local.tm_year + 1900 < FIRST_YEAR) return {FIRST_DATE, 0};
    // 58 is the last second the two-second field can show within a minute.
    if (local.tm_year + 1900 > LAST_YEAR) return {packDosDate(LAST_YEAR, 12, 31), packDosTime(23, 59, 58)};
    return {packDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            packDosTime(local.tm_hour, local.tm_min, local.tm_sec)};
}

CalendarDate dosDate() {
    if (consoleInstalled()) return console().date();
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    CalendarDate out;
    out.year = static_cast<uint16_t>(local.tm_year + 1900);
    out.month = static_cast<uint8_t>(local.tm_mon + 1);
    out.day = static_cast<uint8_t>(local.tm_mday);
    out.weekday = static_cast<uint8_t>(local.tm_wday);
    return out;
}

// Without a console, seconds and hundredths come from one clock reading, so they cannot disagree
// across a second's edge. A hundredth is 10,000,000 ns, which keeps the result within 0 to 99.
TimeOfDay dosTime() {
    if (consoleInstalled()) return console().timeOfDay();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay out;
    out.hour = static_cast<uint8_t>(local.tm_hour);
    out.minute = static_cast<uint8_t>(local.tm_min);
    out.second = static_cast<uint8_t>(local.tm_sec);
    out.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
    return out;
}

DosVersion dosVersion() { return DosVersion{5, 0}; }

// The view may lack a terminating NUL, hence the string copy for getenv. A variable set to nothing
// gives an empty string, not nullopt.
std::optional<std::string> getEnvironment(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
    const char* value = getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Rereads the ids, so a change of effective user or groups shows in userCanWrite only after this
// call, and drops the recorded cause so that errorText cannot repeat an old one.
void resetHostState() {
    identity() = readIdentity();
    lastHostError() = {};
}

}  // namespace kd::dos
