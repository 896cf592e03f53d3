// What the DOS services' own files share: the drive table, path resolution, the
// attribute and date rules, and the mapping of host errors to DOS error codes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace kd::dos {

constexpr int DRIVE_LETTERS = 26;
constexpr uint8_t MIN_DRIVE_COUNT = 5;

// A DOS path resolved to the host.
struct ResolvedPath {
    std::string host;         // the whole host path
    std::string directory;    // the host directory that holds the last component
    std::string name;         // the host name of the last component ("" for a root)
    std::string asTyped;      // the host name the last component gets when taken as typed
    int drive = 2;            // the drive the path is on (0 = A)
    bool found = false;       // the last component names an entry that exists
    bool creatable = true;    // a name DOS allows for a new entry
    bool isRoot = false;      // the path is its drive's root (or the host root)
    bool endsInDots = false;  // the last component is "." or ".."
};

// Resolves a path. Fails with PATH_NOT_FOUND for a missing directory on the way or a
// drive that is not mapped; a missing last component is not an error (found is false).
DosResult<ResolvedPath> resolvePath(std::string_view dosPath);

// Joins a host directory and a name.
std::string joinHost(const std::string& directory, std::string_view name);

// A host error as the DOS code for the call; missing is what ENOENT means there. The host
// error is kept for errorText.
uint16_t errorFromErrno(int error, uint16_t missing);
// Keeps the host's cause of a failure that the layer itself decided on (a directory opened
// as a file is EISDIR) and returns its code; hostError 0 stands for "not a regular file".
uint16_t noteHostError(int hostError, uint16_t code);

// The attribute byte DOS keeps for an entry: directory alone, read-only for a file the
// user cannot write, hidden for dot-names, system for anything else, archive on files.
uint8_t attributesOf(std::string_view hostName, const struct stat& st);
bool userCanWrite(const struct stat& st);
// True when the entry is one a directory search never returns (sockets, FIFOs, devices).
bool isUnlisted(const struct stat& st);

// The modification time of an entry as a local packed date and time.
PackedStamp stampOf(const struct stat& st);

// True when path is root or lies below it (host paths).
bool isWithin(const std::string& path, const std::string& root);

// The host directory the program starts in; "" when it cannot be named.
std::string startDirectory();
// A host path as the shell gave it, taken from the start directory: absolute paths as
// they are, relative ones below the start directory when one was set (the process's own
// working directory otherwise, which works even where it cannot be named).
std::string fromStartDirectory(std::string_view hostPath);

class DeviceStream;

// Gives an open device stream a handle for writing; closing the handle finishes it.
DosResult<Handle> openStreamHandle(std::unique_ptr<DeviceStream> stream);

// Each part's reset, called by resetDosState.
void resetDrives();
void resetHandles();
void resetSearches();
void resetHostState();

// True when a drive's current directory is this host directory or lies below it.
bool holdsCurrentDirectory(const std::string& hostPath);

}  // namespace kd::dos
