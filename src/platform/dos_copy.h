// Copying one file to another name so that no failure loses a byte: the copy is written
// to a temporary file beside the destination and renamed over it only when complete, and
// a file is never copied onto itself by another name.
#pragma once

#include <cstdint>
#include <ctime>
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
    source,      // the source could not be opened (error: FILE_NOT_FOUND, PATH_NOT_FOUND ...)
    sameFile,    // the destination is the source by another name
    create,      // the destination cannot be written (ACCESS_DENIED for a read-only file)
    diskFull,    // the disk filled while writing
    write,       // the disk reported an error while writing, flushing or renaming
    read,        // the source could not be read to its end
    sourceKept,  // a move's copy is made, but the source stays: it changed while it was
                 // copied, its name now leads elsewhere, or it may not be deleted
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

// Moves source to destination, with the same refusals as a copy. On one disk the file is
// renamed (times and attributes kept, no room needed); across disks it is copied (with
// stamp), flushed, and the source deleted only while its name still leads to the file
// that was copied. A read-only file or a link is always copied, as DOS would.
CopyResult moveFile(std::string_view source, std::string_view destination, CopyStamp stamp);

// A file as it was found: which file it is, its size and its modification time.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity& other) const;
};
DosResult<FileIdentity> identityOf(std::string_view path);

// Deletes the file at path only while the name leads to the file identity describes,
// unchanged; otherwise (and for a file the user may not write) ACCESS_DENIED and the file
// stays as it is.
DosStatus deleteIfUnchanged(std::string_view path, const FileIdentity& identity);

}  // namespace kd::dos
