// Copying a file through a temporary file in the destination's directory: the kernel's
// copy call where the file systems allow it, plain reads and writes where not.
#include "platform/dos_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/dos_internal.h"
#include "platform/names.h"
#include "platform/temporary_files.h"

namespace kd::dos {
namespace {

constexpr size_t KERNEL_CHUNK = size_t(1) << 30;
constexpr size_t BUFFER_BYTES = size_t(1) << 20;
constexpr std::string_view TEMPORARY_PREFIX = "kd-copy";

CopyResult failed(CopyFailure failure, uint16_t error) { return {failure, error}; }

bool isSpaceError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// A file descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

std::string directoryOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

// Copies what is left of from into to with reads and writes.
CopyResult copyByBuffer(int from, int to) {
    // One buffer for the thread's copies, so that the read that finds the end costs nothing.
    thread_local const std::unique_ptr<char[]> buffer(new char[BUFFER_BYTES]);
    for (;;) {
        const ssize_t got = read(from, buffer.get(), BUFFER_BYTES);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(CopyFailure::read, errorFromErrno(errno, ACCESS_DENIED));
        if (got == 0) return {};
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.get() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put == 0 || (put < 0 && isSpaceError(errno)))
                return failed(CopyFailure::diskFull, ACCESS_DENIED);
            if (put < 0) return failed(CopyFailure::write, errorFromErrno(errno, ACCESS_DENIED));
            done += put;
        }
    }
}

// Copies the whole of from into to: the kernel's copy call, falling back to reads and
// writes from where it stopped when the file systems do not allow it, when it fails, or
// when it ends before the size the source gave (a file whose size says nothing, as the
// system's own report files, is read to its end).
CopyResult copyContents(int from, int to, int64_t size) {
    int64_t copied = 0;
    while (copied < size) {
        const ssize_t moved = copy_file_range(from, nullptr, to, nullptr, KERNEL_CHUNK, 0);
        if (moved > 0) {
            copied += moved;
            continue;
        }
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0 && isSpaceError(errno)) return failed(CopyFailure::diskFull, ACCESS_DENIED);
        break;
    }
    return copyByBuffer(from, to);
}

// Flushes a directory's entries to the disk; a file system that cannot is left as it is.
void flushDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The host file the copy is to replace or create, or a failure: an existing destination
// must be a plain file the user may write and must not be the source.
CopyResult destinationOf(std::string_view destination, const struct stat& source, std::string& target,
                         std::string& shownDirectory) {
    if (isDeviceName(destination)) return failed(CopyFailure::create, ACCESS_DENIED);
    auto resolved = resolvePath(destination);
    if (!resolved.ok()) return failed(CopyFailure::create, resolved.error);
    if (resolved.value.endsInDots || resolved.value.isRoot) return failed(CopyFailure::create, ACCESS_DENIED);
    shownDirectory = resolved.value.directory;
    target = resolved.value.host;
    if (!resolved.value.found)
        return resolved.value.creatable ? CopyResult{} : failed(CopyFailure::create, PATH_NOT_FOUND);
    struct stat existing {};
    if (stat(target.c_str(), &existing) != 0) return failed(CopyFailure::create, ACCESS_DENIED);
    if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
        return failed(CopyFailure::sameFile, ACCESS_DENIED);
    if (!S_ISREG(existing.st_mode) || !userCanWrite(existing))
        return failed(CopyFailure::create, ACCESS_DENIED);
    // A symbolic link keeps pointing where it did: the file it reaches gets the copy.
    char real[PATH_MAX];
    if (realpath(target.c_str(), real)) target = real;
    return {};
}

// Writes the whole source into an open copy with its date, flushed when asked.
CopyResult writeCopy(int input, int output, const struct stat& source, CopyStamp stamp, CopyFlush flush) {
    if (const CopyResult copied = copyContents(input, output, source.st_size); !copied.ok()) return copied;
    if (stamp == CopyStamp::source) {
        const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        if (futimens(output, times) != 0)
            return failed(CopyFailure::write, errorFromErrno(errno, ACCESS_DENIED));
    }
    if (flush == CopyFlush::durable && fsync(output) != 0)
        return failed(CopyFailure::write, errorFromErrno(errno, ACCESS_DENIED));
    return {};
}

// A copy into a hidden temporary file beside the destination, renamed over it once whole
// and closed without error.
CopyResult copyThroughTemporary(int input, const struct stat& source, const std::string& directory,
                                const std::string& target, CopyStamp stamp, CopyFlush flush,
                                std::string& temporaryName) {
    TemporaryFile temporary(directory, TEMPORARY_PREFIX);
    if (!temporary.opened())
        return failed(CopyFailure::create, errorFromErrno(temporary.error(), PATH_NOT_FOUND));
    if (const CopyResult written = writeCopy(input, temporary.fd(), source, stamp, flush); !written.ok())
        return written;
    if (!temporary.closeChecked())
        return failed(isSpaceError(errno) ? CopyFailure::diskFull : CopyFailure::write, ACCESS_DENIED);
    if (!temporary.placeAs(target.substr(target.rfind('/') + 1)))
        return failed(CopyFailure::write, errorFromErrno(errno, PATH_NOT_FOUND));
    temporaryName = temporary.name();
    return {};
}

// The source of a copy or a move, open for reading, or why not.
struct OpenSource {
    CopyResult refused;
    ResolvedPath path;
    struct stat info {};
};

OpenSource openSource(std::string_view source, int& fd) {
    OpenSource opened;
    if (isDeviceName(source)) {
        opened.refused = failed(CopyFailure::source, ACCESS_DENIED);
        return opened;
    }
    const auto from = resolvePath(source);
    if (!from.ok() || !from.value.found) {
        opened.refused = failed(CopyFailure::source, from.ok() ? uint16_t(FILE_NOT_FOUND) : from.error);
        return opened;
    }
    opened.path = from.value;
    // Not waiting at the open keeps a FIFO from holding the program; only plain files go on,
    // and for them the flag changes nothing.
    fd = open(from.value.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        opened.refused = failed(CopyFailure::source, errorFromErrno(errno, FILE_NOT_FOUND));
    else if (fstat(fd, &opened.info) != 0 || !S_ISREG(opened.info.st_mode))
        opened.refused = failed(CopyFailure::source, ACCESS_DENIED);
    return opened;
}

// Copies an open source to the destination, with the directory tables told of the new entry.
CopyResult copyOpenSource(int input, const struct stat& source, std::string_view destination, CopyStamp stamp,
                          CopyFlush flush) {
    std::string target;
    std::string shownDirectory;
    if (const CopyResult refused = destinationOf(destination, source, target, shownDirectory); !refused.ok())
        return refused;
    const std::string directory = directoryOf(target);
    std::string temporaryName;
    if (const CopyResult result =
            copyThroughTemporary(input, source, directory, target, stamp, flush, temporaryName);
        !result.ok())
        return result;
    if (flush == CopyFlush::durable) flushDirectory(directory);
    if (directory == shownDirectory) {
        notePlacedEntry(directory, temporaryName, target.substr(target.rfind('/') + 1));
    } else {
        // The copy went through a symbolic link into another directory.
        invalidateNameTable(shownDirectory);
        invalidateNameTable(directory);
    }
    return {};
}

FileIdentity identityOfStat(const struct stat& info) {
    return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino), int64_t(info.st_size), info.st_mtim};
}

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool sameFile(std::string_view first, std::string_view second) {
    if (isDeviceName(first) || isDeviceName(second)) return false;
    const auto a = resolvePath(first);
    const auto b = resolvePath(second);
    if (!a.ok() || !b.ok() || !a.value.found || !b.value.found) return false;
    struct stat sa {
    }, sb{};
    return stat(a.value.host.c_str(), &sa) == 0 && stat(b.value.host.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

CopyResult copyFile(std::string_view source, std::string_view destination, CopyStamp stamp, CopyFlush flush) {
    int fd = -1;
    const OpenSource from = openSource(source, fd);
    const Descriptor input(fd);
    if (!from.refused.ok()) return from.refused;
    return copyOpenSource(input.fd, from.info, destination, stamp, flush);
}

DosResult<FileIdentity> identityOf(std::string_view path) {
    const auto resolved = resolvePath(path);
    if (!resolved.ok()) return {{}, resolved.error};
    struct stat info {};
    if (!resolved.value.found || stat(resolved.value.host.c_str(), &info) != 0) return {{}, FILE_NOT_FOUND};
    return {identityOfStat(info), DOS_OK};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified;
}

DosStatus deleteIfUnchanged(std::string_view path, const FileIdentity& identity) {
    if (isDeviceName(path)) return {ACCESS_DENIED};
    const auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    struct stat info {};
    if (!resolved.value.found || stat(resolved.value.host.c_str(), &info) != 0) return {FILE_NOT_FOUND};
    if (!S_ISREG(info.st_mode) || !(identityOfStat(info) == identity) || !userCanWrite(info))
        return {ACCESS_DENIED};
    if (unlink(resolved.value.host.c_str()) != 0) return {errorFromErrno(errno, FILE_NOT_FOUND)};
    invalidateNameTable(resolved.value.directory);
    return {};
}

CopyResult moveFile(std::string_view source, std::string_view destination, CopyStamp stamp) {
    int fd = -1;
    const OpenSource from = openSource(source, fd);
    const Descriptor input(fd);
    if (!from.refused.ok()) return from.refused;
    std::string target;
    std::string shownDirectory;
    if (const CopyResult refused = destinationOf(destination, from.info, target, shownDirectory);
        !refused.ok())
        return refused;
    // On one disk a plain file the user may change is renamed: nothing is copied, no room is
    // needed, and its times and attributes stay. A link, and a read-only file (which DOS
    // would not delete), go the copy's way.
    struct stat entry {};
    if (lstat(from.path.host.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && userCanWrite(entry)) {
        if (rename(from.path.host.c_str(), target.c_str()) == 0) {
            invalidateNameTable(from.path.directory);
            invalidateNameTable(shownDirectory);
            invalidateNameTable(directoryOf(target));
            return {};
        }
        if (errno != EXDEV) return failed(CopyFailure::write, errorFromErrno(errno, ACCESS_DENIED));
    }
    // Across disks: a copy on the disk, then the source goes only while its name still
    // leads to the file that was copied, as it was (an editor may have saved a new one).
    if (const CopyResult copied = copyOpenSource(input.fd, from.info, destination, stamp, CopyFlush::durable);
        !copied.ok())
        return copied;
    const DosStatus deleted = deleteIfUnchanged(source, identityOfStat(from.info));
    return deleted.ok() ? CopyResult{} : failed(CopyFailure::sourceKept, deleted.error);
}

}  // namespace kd::dos
