#include "platform/trusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cstdio>
#include <random>

namespace kd {
namespace {

// Reads until capacity bytes or the end of the file, retrying interrupted reads.
bool readAll(int fd, uint8_t* buffer, size_t capacity, size_t& got) {
    got = 0;
    while (got < capacity) {
        const ssize_t n = ::read(fd, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a fresh file beside path that no other process has opened. Mode 0644 under the
// umask can only lose bits, so the file is never one that readTrustedFile would refuse.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(entropy()));
        tempPath = path + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself durable; a directory that cannot be synced is no failure.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

TrustedRead readTrustedFile(const std::string& hostPath, uint8_t* buffer, size_t capacity) {
    TrustedRead result;
    // O_NONBLOCK keeps a FIFO at the name from stalling the open; fstat then refuses it.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = TrustedReadStatus::missing;
        else if (errno == ELOOP)
            result.status = TrustedReadStatus::notTrusted;
        else
            result.status = TrustedReadStatus::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.status = TrustedReadStatus::unreadable;
    } else if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
               (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        result.status = TrustedReadStatus::notTrusted;
    } else if (!readAll(fd, buffer, capacity, result.bytesRead)) {
        result.status = TrustedReadStatus::unreadable;
        result.bytesRead = 0;
    } else {
        result.status = TrustedReadStatus::ok;
    }
    ::close(fd);
    return result;
}

bool replaceFileAtomically(const std::string& hostPath, const uint8_t* data, size_t size) {
    std::string tempPath;
    const int fd = createTemporaryBeside(hostPath, tempPath);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tempPath.c_str(), hostPath.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    syncDirectory(directoryOf(hostPath));
    return true;
}

}  // namespace kd
