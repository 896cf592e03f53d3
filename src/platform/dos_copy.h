// Copying one file to another name so that no failure loses a byte: the copy is written
// to a temporary file beside the destination and renamed over it only when complete, and
// a file is never copied onto itself by another name.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace kd::dos {

// Whether two names reach the same file (the same device and inode): a symlink, a hard
// link, an 8.3 alias, a case variant or another drive's road to it. False when either is
// missing.
bool sameFile(std::string_view first, std::string_view second);

// The date the copy carries: the source's modification time to the nanosecond, or the
// time the copy was made.
enum class CopyStamp : uint8_t { source, copyTime };
// Whether the copy is on the disk (file and directory flushed) before copyFile returns, as
// a move needs before it deletes its source.
enum class CopyFlush : uint8_t { none, durable };

// What stopped a copy. The destination is then as it was before: no partial file is left.
enum class CopyFailure : uint8_t {
    none,
    source,    // the source could not be opened (error: FILE_NOT_FOUND, PATH_NOT_FOUND ...)
    sameFile,  // the destination is the source by another name
    create,    // the destination cannot be written (ACCESS_DENIED for a read-only file)
    diskFull,  // the disk filled while writing
    write,     // the disk reported an error while writing, flushing or renaming
    read,      // the source could not be read to its end
};

struct CopyResult {
    CopyFailure failure = CopyFailure::none;
    uint16_t error = DOS_OK;
    bool ok() const { return failure == CopyFailure::none; }
};

// Copies source to destination (both DOS paths; a destination name that is an 8.3 alias
// of the current directory gets the long name it stands for). An existing destination is
// replaced only once the whole copy is written and closed; one that is read-only, a
// directory or a device is refused. The copy gets the default permissions (the source's
// read-only bit is not carried over).
CopyResult copyFile(std::string_view source, std::string_view destination, CopyStamp stamp, CopyFlush flush);

}  // namespace kd::dos
