// Host operations for a small configuration file that must be trusted on reading and never
// left half-written: a read that refuses links and files others could have changed, and a
// write that replaces the file in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kd {

enum class TrustedReadStatus {
    ok,
    missing,     // no such file (or its directory is missing)
    notTrusted,  // see Distrust
    unreadable,  // any other failure to open or read
};

// Why a file at the name is not trusted.
enum class Distrust {
    none,
    notRegular,         // a directory, a FIFO, a device ...
    notOwn,             // owned by another user
    othersMayWrite,     // writable by others, or by a group that is not the user's own
    linkNotOwn,         // a symbolic link owned by another user
    linkTargetMissing,  // a symbolic link to nothing
};

struct TrustedRead {
    TrustedReadStatus status = TrustedReadStatus::missing;
    Distrust why = Distrust::none;
    size_t bytesRead = 0;
};

// Whether the file at the name may be trusted: a regular file owned by the user running the
// program that others cannot write (group-writable only when the group is the user's own
// primary group), or a symbolic link owned by the user to such a file. Missing: none.
Distrust checkTrust(const std::string& hostPath);

// Reads at most capacity bytes from the start of the host file (or of the target of the
// user's own link) into buffer, only when checkTrust passes it.
TrustedRead readTrustedFile(const std::string& hostPath, uint8_t* buffer, size_t capacity);

// Replaces the host file with exactly these bytes: a fresh file in the same directory is
// written, flushed to the disk and renamed over the old name, so the old file stays whole
// when anything fails. The user's own symbolic link is kept: its target is replaced so, in
// the target's directory. Temporary files of the same name left by an earlier save that
// was killed are removed first. A file replaced keeps its permissions and group; a new one
// is 0600 under the umask.
bool replaceFileAtomically(const std::string& hostPath, const uint8_t* data, size_t size);

// The user's configuration directory for the program: $XDG_CONFIG_HOME/kordane, or
// ~/.config/kordane; "" when there is no home directory.
std::string userConfigDirectory();

// Makes a directory and any missing parents, each made with mode 0700.
bool makePrivateDirectories(const std::string& hostPath);

// True when anything is at the name (a dangling link too).
bool hostEntryExists(const std::string& hostPath);

}  // namespace kd
