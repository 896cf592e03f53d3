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
    notTrusted,  // a link, not a regular file, not the user's own, or writable by others
    unreadable,  // any other failure to open or read
};

struct TrustedRead {
    TrustedReadStatus status = TrustedReadStatus::missing;
    size_t bytesRead = 0;
};

// Reads at most capacity bytes from the start of the host file into buffer, without
// following a symbolic link, and only when it is a regular file owned by the user running
// the program that neither group nor others may write.
TrustedRead readTrustedFile(const std::string& hostPath, uint8_t* buffer, size_t capacity);

// Replaces the host file with exactly these bytes: a fresh file in the same directory is
// written, flushed to the disk and renamed over the old name, so the old file stays whole
// when anything fails. A symbolic link at the name is replaced, never written through.
// The new file is 0644 under the umask.
bool replaceFileAtomically(const std::string& hostPath, const uint8_t* data, size_t size);

}  // namespace kd
