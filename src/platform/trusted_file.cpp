#include "platform/trusted_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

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

constexpr size_t TEMPORARY_SUFFIX_BYTES = 13;  // ".%08x.tmp"

// Creates a fresh file beside path that no other process has opened. Mode 0600 under the
// umask can only lose bits, so the file is never one that checkTrust would refuse.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(entropy()));
        tempPath = path + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// True for a name createTemporaryBeside makes for base: base, a dot, 8 hex digits, ".tmp".
bool isTemporaryOf(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + TEMPORARY_SUFFIX_BYTES || !name.starts_with(base)) return false;
    const std::string_view suffix = name.substr(base.size());
    if (suffix[0] != '.' || !suffix.ends_with(".tmp")) return false;
    for (char c : suffix.substr(1, 8))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the temporary files of an earlier save of path that never finished (killed
// before its rename): those of its own name pattern, regular files owned by the user.
void removeStaleTemporaries(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, base)) continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(listing);
}

gid_t primaryGroup() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_gid : ::getegid();
}

Distrust fileTrust(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return Distrust::notRegular;
    if (info.st_uid != ::geteuid()) return Distrust::notOwn;
    if ((info.st_mode & S_IWOTH) != 0) return Distrust::othersMayWrite;
    if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != primaryGroup()) return Distrust::othersMayWrite;
    return Distrust::none;
}

// The file a trusted name stands for: the name itself, or the target of the user's own link.
std::string realFileOf(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Makes the rename itself durable; a directory that cannot be synced is no failure.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the new file the permissions and group of the file it replaces, as an editor's
// save does. A group the file cannot be given takes its group write bit with it, so the
// file stays one the next start trusts.
void keepModeOf(const std::string& target, int fd) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    mode_t mode = old.st_mode & 0777;
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        mode &= ~mode_t(S_IWGRP);
    ::fchmod(fd, mode);
}

}  // namespace

Distrust checkTrust(const std::string& hostPath) {
    struct stat link {};
    if (::lstat(hostPath.c_str(), &link) != 0) return Distrust::none;
    if (!S_ISLNK(link.st_mode)) return fileTrust(link);
    if (link.st_uid != ::geteuid()) return Distrust::linkNotOwn;
    struct stat target {};
    if (::stat(hostPath.c_str(), &target) != 0) return Distrust::linkTargetMissing;
    return fileTrust(target);
}

TrustedRead readTrustedFile(const std::string& hostPath, uint8_t* buffer, size_t capacity) {
    TrustedRead result;
    struct stat link {};
    if (::lstat(hostPath.c_str(), &link) != 0) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? TrustedReadStatus::missing : TrustedReadStatus::unreadable;
        return result;
    }
    result.why = checkTrust(hostPath);
    if (result.why != Distrust::none) {
        result.status = TrustedReadStatus::notTrusted;
        return result;
    }
    // O_NONBLOCK keeps a FIFO put at the name meanwhile from stalling the open; the check
    // is made again on what was opened.
    const int fd = ::open(realFileOf(hostPath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = TrustedReadStatus::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.status = TrustedReadStatus::unreadable;
    } else if ((result.why = fileTrust(info)) != Distrust::none) {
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
    const std::string target = realFileOf(hostPath);
    removeStaleTemporaries(target);
    std::string tempPath;
    const int fd = createTemporaryBeside(target, tempPath);
    if (fd < 0) return false;
    keepModeOf(target, fd);
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    syncDirectory(directoryOf(target));
    return true;
}

std::string userConfigDirectory() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/kordane";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty())
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
            base = entry->pw_dir;
    return base.empty() ? std::string() : base + "/.config/kordane";
}

bool makePrivateDirectories(const std::string& hostPath) {
    for (size_t at = 1; at <= hostPath.size(); ++at) {
        if (at != hostPath.size() && hostPath[at] != '/') continue;
        const std::string part = hostPath.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool hostEntryExists(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0;
}

}  // namespace kd
