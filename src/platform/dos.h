// DOS services: file handles, directory search, drives and directories, attributes,
// packed dates, free space, the clock and the environment, with DOS-shaped answers.
// Paths may begin with a drive letter and a colon; "\" and "/" separate components;
// a path beginning with "\" starts at its drive's root, one beginning with "/" is a
// host absolute path. Names found on the disk are shown as 8.3 names (names.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kd::dos {

// DOS error codes, as the program compares them.
enum DosError : uint16_t {
    DOS_OK = 0,
    INVALID_FUNCTION = 0x01,
    FILE_NOT_FOUND = 0x02,
    PATH_NOT_FOUND = 0x03,
    TOO_MANY_FILES = 0x04,
    ACCESS_DENIED = 0x05,
    INVALID_HANDLE = 0x06,
    INVALID_ACCESS = 0x0C,
    INVALID_DRIVE = 0x0F,
    REMOVE_CURRENT_DIRECTORY = 0x10,
    NOT_SAME_DEVICE = 0x11,
    NO_MORE_FILES = 0x12,
    WRITE_PROTECTED = 0x13,
    GENERAL_FAILURE = 0x1F,
    FILE_EXISTS = 0x50,
};

// Success or a DOS error code.
struct DosStatus {
    uint16_t error = DOS_OK;
    bool ok() const { return error == DOS_OK; }
};

// The system's own words for why a call failed with this error, as DOS's extended error
// information says more than the code: the host's message for the cause the host gave
// ("No such file or directory", "Is a directory", "Permission denied") when the last
// failure on the host gave this code, else the host's message for the code's usual cause.
std::string errorText(uint16_t error);

// A value, valid when error is DOS_OK.
template <class T>
struct DosResult {
    T value{};
    uint16_t error = DOS_OK;
    bool ok() const { return error == DOS_OK; }
};

// Attribute bits of a directory entry.
constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;
constexpr uint8_t ATTR_NORMAL = 0x00;

// ---- Handles ----

using Handle = uint16_t;

// The standard handles every program starts with. 0-2 are the process's standard input,
// output and error; 3 is AUX and 4 the printer (PRN), each reached on first use.
constexpr Handle STDIN_HANDLE = 0;
constexpr Handle STDOUT_HANDLE = 1;
constexpr Handle STDERR_HANDLE = 2;
constexpr Handle STDAUX_HANDLE = 3;
constexpr Handle STDPRN_HANDLE = 4;
constexpr Handle FIRST_PROGRAM_HANDLE = 5;
// How many handles may be open at once (standard ones included); past it: TOO_MANY_FILES.
constexpr int MAX_HANDLES = 64;

enum class OpenMode : uint8_t { read = 0, write = 1, readWrite = 2 };
enum class SeekFrom : uint8_t { start = 0, current = 1, end = 2 };

// Opens an existing file, or a device when path is a bare device name (devices.h).
// Errors: FILE_NOT_FOUND, PATH_NOT_FOUND (also a drive that is not mapped), ACCESS_DENIED
// (a read-only file opened for writing, a directory, a pipe or socket, a device opened for
// reading, which is never reached, no permission, a device that cannot be reached),
// TOO_MANY_FILES.
DosResult<Handle> openFile(std::string_view path, OpenMode mode);

// Opens an entry of a directory listing to look at it (its date, size and first bytes):
// the regular file of that name, whatever the name (a file called prn is that file, never
// the printer). Reads through the handle never wait: they take the bytes that are there,
// so a file whose reads would block (/proc/kmsg) gives what it has, or nothing. Errors as
// openFile; anything but a regular file gives ACCESS_DENIED.
DosResult<Handle> openForInspection(std::string_view path);

// Opens for reading a file named by a host path as the shell gives it (a command-line
// argument): no drive letters, no backslashes as separators, no device names, so that a
// file called back\slash or prn is that file. Relative paths start at the start
// directory. Errors as openFile for reading.
DosResult<Handle> openHostPath(std::string_view hostPath);

// Creates a file (truncating one that exists) opened for reading and writing, with the
// given attributes (ATTR_READ_ONLY makes it read-only once created). A read-only file
// or a directory of that name gives ACCESS_DENIED, a missing directory or a name DOS does
// not allow (control characters, * ? " < > | :) PATH_NOT_FOUND. A device name opens the
// device.
DosResult<Handle> createFile(std::string_view path, uint8_t attributes);

// Opens for writing the printer a command line names (devices.h printerTarget): a device
// name, a CUPS target or a host path (relative to the start directory; a file is created
// when missing and appended to). A printer that cannot be reached gives ACCESS_DENIED.
DosResult<Handle> openPrinter(std::string_view printer);

// A handle whose bytes are rendered to PDF pages on standard output (kordane --format
// --pdf); the document is finished when the handle is closed. ACCESS_DENIED when no font
// for the pages can be found.
DosResult<Handle> openPdfOnStandardOutput();

// Reads up to count bytes; 0 at the end of the file.
DosResult<size_t> readFile(Handle handle, void* buffer, size_t count);

// Writes count bytes. On a full disk the count written is short and no error is set,
// as DOS answers; a write of 0 bytes writes nothing. A device (a printer port, a FIFO, a
// pipe) takes what it can now and the count says how much: it never holds the program.
DosResult<size_t> writeFile(Handle handle, const void* buffer, size_t count);

// After a write that took nothing: waits until the device behind handle can take bytes
// again, input comes to the console, or timeoutMs passes (interrupted by a signal where
// there is no console). False at once for a handle whose writes never wait (a file, where
// a write that takes nothing has failed).
bool waitForRoom(Handle handle, int timeoutMs);

// Closing a device that waits to see its print job end (a CUPS queue) waits a step at a
// time, idle on the console (asleep where there is none), and asks check after each step;
// false ends the wait with the job left to the scheduler. The print run installs its
// host's check; nullptr (the default) lets the wait run its course.
void setJobWaitCheck(bool (*check)());
// One step of that wait, up to timeoutMs: false when the check says to stop waiting.
bool waitForJobStep(int timeoutMs);

// Moves the file position; returns the new position from the start of the file.
DosResult<int64_t> seekFile(Handle handle, int64_t offset, SeekFrom from);

// Closes a handle. Closing a handle that is not open gives INVALID_HANDLE and does
// nothing else; the standard handles are released without closing the process's files.
DosStatus closeFile(Handle handle);

// A second handle for the same open file, sharing its position.
DosResult<Handle> duplicateHandle(Handle handle);

// True when the handle reaches a character device rather than a disk file.
bool isDeviceHandle(Handle handle);

// True when two handles reach the same file on the disk (one written while the other is
// read would never reach its end).
bool sameFile(Handle first, Handle second);

// Keeps back what is written to a device handle until releaseDeviceOutput, so that a
// print run's start codes start no print job unless text follows; a handle closed while
// it holds drops what it kept. Files ignore it.
void holdDeviceOutput(Handle handle);
// Ends the hold: what was kept back goes out ahead of the next write.
void releaseDeviceOutput(Handle handle);

// Names the print job that the next byte written to a device handle starts (the title a
// CUPS queue shows); a file or a device without jobs ignores it.
void setDeviceJobName(Handle handle, std::string_view name);

// A file's date and time as DOS packs them.
struct PackedStamp {
    uint16_t date = 0;
    uint16_t time = 0;
};

// The last-written date and time of an open file (local time).
DosResult<PackedStamp> getFileStamp(Handle handle);
// Sets them; they take effect on the disk at once (and stay when the handle is closed).
DosStatus setFileStamp(Handle handle, uint16_t date, uint16_t time);

// ---- By name ----

// Deletes a file. A read-only file gives ACCESS_DENIED (also for root), a directory
// ACCESS_DENIED, a missing one FILE_NOT_FOUND.
DosStatus deleteFile(std::string_view path);

// Renames or moves a file or directory within one drive's file system. An existing
// target gives ACCESS_DENIED; another file system NOT_SAME_DEVICE.
DosStatus renameFile(std::string_view oldPath, std::string_view newPath);

// The attribute byte of a file or directory, from its directory entry, whatever its name
// (a directory called aux is a directory); a device name with no entry: FILE_NOT_FOUND.
DosResult<uint8_t> getAttributes(std::string_view path);

// Sets read-only (clearing the write permission bits; clearing it gives the owner write
// permission again). Hidden, system and archive are taken as the host gives them and
// ignored here; ATTR_DIRECTORY and ATTR_VOLUME give ACCESS_DENIED.
DosStatus setAttributes(std::string_view path, uint8_t attributes);

// ---- Directory search ----

// The search-result buffer, laid out as DOS fills it (43 bytes up to the end of name),
// followed by the full 64-bit size. The reserved bytes carry the search's own state:
// pass the same buffer to findNext. The 32-bit size is kept as two words, low first, as
// DOS stores it, so that no field is out of its natural alignment.
struct FindData {
    uint8_t reserved[21];
    uint8_t attribute;
    uint16_t time;
    uint16_t date;
    uint16_t sizeLow;
    uint16_t sizeHigh;
    char name[13];  // the 8.3 name, NUL-terminated; the rest of the area is left as it was
    uint64_t fullSize;

    // The size as DOS reports it: 0xFFFFFFFF for a file of 4 GB or more.
    uint32_t size() const { return static_cast<uint32_t>(sizeLow) | (static_cast<uint32_t>(sizeHigh) << 16); }
};
constexpr size_t FIND_DATA_DOS_BYTES = 43;
static_assert(offsetof(FindData, sizeLow) == 26 && offsetof(FindData, name) == 30);
static_assert(offsetof(FindData, name) + sizeof(FindData::name) == FIND_DATA_DOS_BYTES);

// Starts a search for pattern (a path whose last component may hold * and ?, matched as
// DOS matches 8.3 names) with a search attribute: files with hidden, system or directory
// bits are returned only when those bits are in searchAttributes (read-only and archive
// files always). "." and ".." come first in a subdirectory. Errors: NO_MORE_FILES when
// no name matches a pattern with wildcards, FILE_NOT_FOUND when a name without them is not
// there, PATH_NOT_FOUND for a missing directory or a drive that is not mapped.
DosStatus findFirst(std::string_view pattern, uint8_t searchAttributes, FindData& data);

// The next match of the search that data holds; NO_MORE_FILES at the end.
DosStatus findNext(FindData& data);

// ---- Drives and directories ----

// Drive numbers: 0 = A, 1 = B, 2 = C ... in currentDrive and selectDrive. The calls that
// take a drive code (getCurrentDirectory, freeSpace) use DOS's numbering there: 0 = the
// current drive, 1 = A, 2 = B ...
constexpr uint8_t DEFAULT_DRIVE_CODE = 0;

// The current drive (0 = A).
uint8_t currentDrive();

// Makes drive current when it exists (a drive that does not exist is ignored, as DOS
// does) and returns the number of drive letters (at least 5).
uint8_t selectDrive(uint8_t drive);

// True when the drive letter (0 = A) reaches a directory.
bool driveExists(uint8_t drive);

// The current directory of a drive (code 0 = current, 1 = A): no drive letter, no
// leading backslash, components shown as 8.3 names, "" for the root.
DosResult<std::string> getCurrentDirectory(uint8_t driveCode);

// Changes the current directory of the path's drive (not the current drive).
DosStatus changeDirectory(std::string_view path);

// Makes a directory. An existing name gives ACCESS_DENIED, a missing parent PATH_NOT_FOUND.
DosStatus makeDirectory(std::string_view path);

// Removes an empty directory. Not empty, or a drive's current directory: ACCESS_DENIED
// (REMOVE_CURRENT_DIRECTORY for the current directory of its drive).
DosStatus removeDirectory(std::string_view path);

// Free space as DOS reports it, in figures whose 32-bit product never wraps, and the
// exact count of bytes free they stand for.
struct FreeSpace {
    uint16_t sectorsPerCluster = 0;
    uint16_t availableClusters = 0;
    uint16_t bytesPerSector = 0;
    uint16_t totalClusters = 0;
    uint64_t bytesFree = 0;
};
DosResult<FreeSpace> freeSpace(uint8_t driveCode);
// The bytes free to the user on the disk that holds the existing file or directory at
// path: where a file written beside it takes its room from, whatever drive or current
// directory leads there.
DosResult<uint64_t> bytesFreeAt(std::string_view path);

// ---- Clock, version, environment ----

// Today's date and the time of day, from the console's clock (the host's when no
// console is installed).
CalendarDate dosDate();
TimeOfDay dosTime();

struct DosVersion {
    uint8_t major = 5;
    uint8_t minor = 0;
};
DosVersion dosVersion();

// The value of an environment variable of exactly that name.
std::optional<std::string> getEnvironment(std::string_view name);

// ---- Packed dates and times ----

// DOS date word: bits 15-9 year - 1980, 8-5 month, 4-0 day. Years before 1980 give
// 1 January 1980; years after 2107 give 31 December 2107.
uint16_t packDosDate(int year, int month, int day);
CalendarDate unpackDosDate(uint16_t date);  // weekday filled in
// DOS time word: bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2.
uint16_t packDosTime(int hour, int minute, int second);
TimeOfDay unpackDosTime(uint16_t time);
// A host time (seconds since 1970, UTC) as a local packed date and time; anything
// before 1980 is 1 January 1980, 00:00:00.
PackedStamp packHostTime(int64_t unixSeconds);

// ---- State ----

// The host directory the program started in, or nothing when it cannot be named (its
// path is longer than the host gives out): the program then starts on H:.
std::optional<std::string> hostStartDirectory();

// Puts drives, current directories, handles, searches and name tables back to their
// start-up state: drives from KORDDRIVES, the start drive and directory from the host
// working directory.
void resetDosState();

// The host directory the program starts in (the process's working directory unless
// set). Takes effect at the next resetDosState.
void setHostWorkingDirectory(std::string path);

}  // namespace kd::dos
