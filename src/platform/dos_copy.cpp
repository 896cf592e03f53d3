// Copying a file through a temporary file in the destination's directory: the kernel's
// copy call where the file systems allow it, plain reads and writes where not.
#include "platform/dos_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/dos_internal.h"
#include "platform/names.h"

namespace kd::dos {
namespace {

constexpr size_t KERNEL_CHUNK = size_t(1) << 30;
constexpr size_t BUFFER_BYTES = size_t(1) << 20;
constexpr int TEMPORARY_NAME_TRIES = 100;

CopyResult failed(CopyFailure failure, uint16_t error) { return {failure, error}; }

bool isSpaceError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// A file descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    // Closes now and reports whether the host took every byte.
    bool closeChecked() {
        const int result = close(fd);
        fd = -1;
        return result == 0;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// The temporary file being written; removed unless it was renamed into place.
struct Temporary {
    std::string path;
    bool placed = false;
    ~Temporary() {
        if (!path.empty() && !placed) unlink(path.c_str());
    }
};

std::string directoryOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

// Creates a new hidden file in directory, opened for writing with the default permissions.
int createTemporary(const std::string& directory, std::string& path) {
    static std::atomic<unsigned> serial{0};
    const std::string prefix = ".kd-copy-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
        path = joinHost(directory, prefix + std::to_string(serial++));
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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
    Temporary temporary;
    Descriptor output(createTemporary(directory, temporary.path));
    if (output.fd < 0) {
        temporary.path.clear();
        return failed(CopyFailure::create, errorFromErrno(errno, PATH_NOT_FOUND));
    }
    if (const CopyResult written = writeCopy(input, output.fd, source, stamp, flush); !written.ok())
        return written;
    if (!output.closeChecked())
        return failed(isSpaceError(errno) ? CopyFailure::diskFull : CopyFailure::write, ACCESS_DENIED);
    if (rename(temporary.path.c_str(), target.c_str()) != 0)
        return failed(CopyFailure::write, errorFromErrno(errno, PATH_NOT_FOUND));
    temporary.placed = true;
    temporaryName = temporary.path.substr(temporary.path.rfind('/') + 1);
    return {};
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
    if (isDeviceName(source)) return failed(CopyFailure::source, ACCESS_DENIED);
    const auto from = resolvePath(source);
    if (!from.ok()) return failed(CopyFailure::source, from.error);
    if (!from.value.found) return failed(CopyFailure::source, FILE_NOT_FOUND);
    // Not waiting at the open keeps a FIFO from holding the program; only plain files go on,
    // and for them the flag changes nothing.
    Descriptor input(open(from.value.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (input.fd < 0) return failed(CopyFailure::source, errorFromErrno(errno, FILE_NOT_FOUND));
    struct stat st {};
    if (fstat(input.fd, &st) != 0 || !S_ISREG(st.st_mode)) return failed(CopyFailure::source, ACCESS_DENIED);

    std::string target;
    std::string shownDirectory;
    if (const CopyResult refused = destinationOf(destination, st, target, shownDirectory); !refused.ok())
        return refused;

    const std::string directory = directoryOf(target);
    std::string temporaryName;
    if (const CopyResult result =
            copyThroughTemporary(input.fd, st, directory, target, stamp, flush, temporaryName);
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

}  // namespace kd::dos
