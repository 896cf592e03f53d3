// DOS file handles, and the calls that work on a file by name.
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/dos_internal.h"
#include "platform/names.h"
#include "platform/pdf/pdf_device.h"

namespace kd::dos {
namespace {

// One open file or device, shared by the handles duplicated from it.
struct OpenFile {
    int fd = -1;
    bool ownsFd = true;
    bool isCharDevice = false;
    bool nonBlocking = false;   // reads take what there is and never wait
    bool waitsForRoom = false;  // a device node or FIFO written to: writes take what fits now
    std::unique_ptr<DeviceStream> device;
    bool holding = false;        // the device's bytes are kept back (holdDeviceOutput)
    std::string held;            // kept back, sent before the next write after release
    std::string standardDevice;  // AUX or PRN, reached on first use
    OpenMode mode = OpenMode::readWrite;
    bool stampSet = false;
    PackedStamp stamp;
};

// An empty slot is a free handle. The use count of a slot's pointer tells how many handles share
// the file, and closing relies on it, so no other lasting copies of these pointers may be kept.
struct HandleTable {
    std::array<std::shared_ptr<OpenFile>, MAX_HANDLES> slots;
    bool ready = false;
};

std::shared_ptr<OpenFile> standardFile(int fd, OpenMode mode) {
    auto file = std::make_shared<OpenFile>();
    file->fd = fd;
    file->ownsFd = false;
    file->mode = mode;
    struct stat st {};
    // A descriptor that fstat cannot examine counts as an ordinary file.
    file->isCharDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    return file;
}

// Opens nothing yet: with neither a descriptor nor a stream, the file holds only the name that
// reachStandardDevice needs at the first write.
std::shared_ptr<OpenFile> standardDevice(const char* name) {
    auto file = std::make_shared<OpenFile>();
    file->standardDevice = name;
    file->mode = OpenMode::write;
    return file;
}

// Puts a packed date and time on an open file as its modification time.
DosStatus applyStamp(int fd, PackedStamp stamp) {
    CalendarDate date = unpackDosDate(stamp.date);
    TimeOfDay time = unpackDosTime(stamp.time);
    tm local{};
    // tm counts years from 1900 and months from 0, so March 1995 is stored as 95 and 2.
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // The stamp is local time without a daylight saving flag; -1 lets mktime work it out for that
    // date.
    local.tm_isdst = -1;
    // The first entry is the access time, which UTIME_OMIT leaves as it is.
    timespec times[2] = {{0, UTIME_OMIT}, {mktime(&local), 0}};
    return {futimens(fd, times) == 0 ? static_cast<uint16_t>(DOS_OK) : static_cast<uint16_t>(ACCESS_DENIED)};
}

// A device's write: kept back while the handle holds, the bytes kept back first after.
DosResult<size_t> writeDevice(OpenFile& file, const void* buffer, size_t count) {
    if (file.holding) {
        file.held.append(static_cast<const char*>(buffer), count);
        return {count, DOS_OK};
    }
    if (!file.held.empty()) {
        const DosResult<size_t> sent = file.device->write(file.held.data(), file.held.size());
        if (!sent.ok()) return {0, sent.error};
        file.held.erase(0, sent.value);
        // A busy device took part of them: the new bytes wait behind the rest.
        if (!file.held.empty()) return {0, DOS_OK};
    }
    return count == 0 ? DosResult<size_t>{0, DOS_OK} : file.device->write(buffer, count);
}

// Ends an open file whose last handle went: the date set through the handle, the
// descriptor, the print job.
DosStatus finishFile(OpenFile& file) {
    DosStatus status;
    if (file.fd >= 0 && file.stampSet) status = applyStamp(file.fd, file.stamp);
    if (file.fd >= 0 && file.ownsFd) close(file.fd);
    file.fd = -1;
    // Bytes released and not yet sent go out; bytes still held are dropped with the job
    // they would have started.
    if (file.device && !file.holding && !file.held.empty() && !writeDevice(file, "", 0).ok())
        status = {GENERAL_FAILURE};
    if (file.device) {
        const DosStatus finished = file.device->finish();
        if (status.ok()) status = finished;
    }
    file.device.reset();
    return status;
}

// Fills the five standard slots on the first call and on the first one after resetHandles, so
// every access to the slots has to go through here.
HandleTable& handleTable() {
    static HandleTable table;
    if (!table.ready) {
        table.ready = true;
        table.slots[STDIN_HANDLE] = standardFile(0, OpenMode::read);
        table.slots[STDOUT_HANDLE] = standardFile(1, OpenMode::write);
        table.slots[STDERR_HANDLE] = standardFile(2, OpenMode::write);
        table.slots[STDAUX_HANDLE] = standardDevice("AUX");
        table.slots[STDPRN_HANDLE] = standardDevice("PRN");
    }
    return table;
}

// Null for a handle out of range or not open. The pointer is borrowed from the slot and must not
// be used once the handle is closed.
OpenFile* fileOf(Handle handle) {
    if (handle >= MAX_HANDLES) return nullptr;
    return handleTable().slots[handle].get();
}

// Gives an open file the lowest free handle. When there is none, a file no other handle
// holds is closed; a duplicate leaves the handle it was made from open.
DosResult<Handle> allocate(std::shared_ptr<OpenFile> file) {
    auto& slots = handleTable().slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) {
            slots[i] = std::move(file);
            return {static_cast<Handle>(i), DOS_OK};
        }
    }
    // A newly opened file is held only by this parameter, so its count is 1. A duplicate's file is
    // also held by its slot, which makes the count at least 2, and it stays open.
    if (file.use_count() == 1) finishFile(*file);
    return {0, TOO_MANY_FILES};
}

// A handle on an open device stream.
DosResult<Handle> deviceHandle(DosResult<std::unique_ptr<DeviceStream>> device) {
    if (!device.ok()) return {0, device.error};
    return openStreamHandle(std::move(device.value));
}

DosResult<Handle> openDeviceHandle(std::string_view name) { return deviceHandle(openDevice(name)); }

enum class Reads { wait, neverWait };

// Opens a host file as a handle; character devices only for writing, and without
// waiting for a carrier.
DosResult<Handle> openHostFile(const std::string& path, int flags, mode_t createMode, OpenMode mode,
                               Reads reads = Reads::wait) {
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, createMode);
    if (fd < 0) return {0, errorFromErrno(errno, (flags & O_CREAT) ? PATH_NOT_FOUND : FILE_NOT_FOUND)};
    auto file = std::make_shared<OpenFile>();
    struct stat st {};
    const bool node = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
    file->isCharDevice = node && S_ISCHR(st.st_mode);
    // A printer port or FIFO written to never holds the program in a write (waitForRoom
    // waits for it, reading the keyboard).
    file->waitsForRoom = node && mode != OpenMode::read;
    if (reads == Reads::wait && !file->waitsForRoom) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file->fd = fd;
    file->mode = mode;
    file->nonBlocking = reads == Reads::neverWait;
    return allocate(std::move(file));
}

int openFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::read: return O_RDONLY;
        case OpenMode::write: return O_WRONLY;
        case OpenMode::readWrite: return O_RDWR;
    }
    return O_RDONLY;
}

// The standard AUX and PRN handles reach their device on first use.
DosStatus reachStandardDevice(OpenFile& file) {
    // Nothing to do for ordinary files or for a device already open. After a failed open the
    // device stays null, so the next write tries again.
    if (file.standardDevice.empty() || file.device) return {};
    auto device = openDevice(file.standardDevice);
    if (!device.ok()) return {device.error};
    file.device = std::move(device.value);
    return {};
}

// stat() of a resolved entry. An entry whose whole path is too long for the host to take
// (a subdirectory past 4,096 bytes) is looked at from its directory.
int statEntry(const ResolvedPath& path, struct stat& st) {
    if (stat(path.host.c_str(), &st) == 0) return 0;
    // Other errors are final, and a root has no name to look up from a directory.
    if (errno != ENAMETOOLONG || path.name.empty()) return -1;
    const int directory = open(path.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    const int result = fstatat(directory, path.name.c_str(), &st, 0);
    // close may change errno, and the caller turns errno into the DOS code.
    const int error = errno;
    close(directory);
    errno = error;
    return result;
}

}  // namespace

// The file takes ownership of the stream. If no handle is free, allocate finishes the stream
// before it returns TOO_MANY_FILES.
DosResult<Handle> openStreamHandle(std::unique_ptr<DeviceStream> stream) {
    auto file = std::make_shared<OpenFile>();
    file->device = std::move(stream);
    file->mode = OpenMode::write;
    return allocate(std::move(file));
}

DosResult<Handle> openFile(std::string_view path, OpenMode mode) {
    // Device names are tested before the path is resolved, so a host file of the same name is not
    // reached here.
    if (isDeviceName(path))
        return mode == OpenMode::read ? DosResult<Handle>{0, ACCESS_DENIED} : openDeviceHandle(path);
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {0, resolved.error};
    if (!resolved.value.found) return {0, FILE_NOT_FOUND};
    const std::string& host = resolved.value.host;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return {0, errorFromErrno(errno, FILE_NOT_FOUND)};
    if (S_ISREG(st.st_mode)) {
        // Read-write access is refused as well as write access when the user cannot write the
        // file.
        if (mode != OpenMode::read && !userCanWrite(st)) return {0, ACCESS_DENIED};
    } else if (!S_ISCHR(st.st_mode) || mode == OpenMode::read) {
        // Directories, pipes and sockets are not files to DOS; reading a device could wait forever.
        return {0, ACCESS_DENIED};
    }
    return openHostFile(host, openFlags(mode), 0, mode);
}

// Opens regular files only and leaves the descriptor non-blocking, so readFile returns the bytes
// at hand as a success instead of waiting.
DosResult<Handle> openForInspection(std::string_view path) {
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {0, resolved.error};
    if (!resolved.value.found) return {0, FILE_NOT_FOUND};
    struct stat st {};
    if (stat(resolved.value.host.c_str(), &st) != 0) return {0, errorFromErrno(errno, FILE_NOT_FOUND)};
    if (!S_ISREG(st.st_mode)) return {0, ACCESS_DENIED};
    return openHostFile(resolved.value.host, O_RDONLY, 0, OpenMode::read, Reads::neverWait);
}

DosResult<Handle> openHostPath(std::string_view hostPath) {
    const std::string path = fromStartDirectory(hostPath);
    struct stat st {};
    if (path.empty()) return {0, FILE_NOT_FOUND};
    if (stat(path.c_str(), &st) != 0) return {0, errorFromErrno(errno, FILE_NOT_FOUND)};
    if (!S_ISREG(st.st_mode)) return {0, noteHostError(S_ISDIR(st.st_mode) ? EISDIR : 0, ACCESS_DENIED)};
    return openHostFile(path, O_RDONLY, 0, OpenMode::read);
}

// A target without a leading slash goes to the device layer. A path is opened for appending, so
// output goes after what the file already holds.
DosResult<Handle> openPrinter(std::string_view printer) {
    const std::string target = printerTarget(printer, startDirectory());
    if (!target.starts_with('/')) return deviceHandle(openDeviceTarget(target));
    // A path is opened as a file of the host, so that a run can tell it from the files it
    // reads; a missing device node is not created.
    const int flags = O_WRONLY | O_APPEND | (target.starts_with("/dev/") ? 0 : O_CREAT);
    return openHostFile(target, flags, 0666, OpenMode::write);
}

DosResult<Handle> openPdfOnStandardOutput() { return deviceHandle(openPdfOnStandardOutputStream()); }

// Creates a file or empties an existing one. Of the attributes, only read-only has an effect, and
// only on a new file.
DosResult<Handle> createFile(std::string_view path, uint8_t attributes) {
    if (isDeviceName(path)) return openDeviceHandle(path);
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {0, ACCESS_DENIED};
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {0, resolved.error};
    const ResolvedPath& target = resolved.value;
    if (target.found) {
        struct stat st {};
        // A link whose target is missing fails this stat and passes on to the open below, where
        // O_CREAT creates the target.
        if (stat(target.host.c_str(), &st) == 0) {
            // A character device is opened without O_CREAT or O_TRUNC and for writing only.
            if (S_ISCHR(st.st_mode)) return openHostFile(target.host, O_WRONLY, 0, OpenMode::write);
            if (!S_ISREG(st.st_mode) || !userCanWrite(st)) return {0, ACCESS_DENIED};
        }
    } else if (!target.creatable) {
        return {0, PATH_NOT_FOUND};
    }
    // The mode is reduced by the umask and applies to later opens; the handle made here can write
    // even to a file created with 0444.
    mode_t createMode = (attributes & ATTR_READ_ONLY) ? 0444 : 0666;
    auto handle = openHostFile(target.host, O_RDWR | O_CREAT | O_TRUNC, createMode, OpenMode::readWrite);
    // Emptying an existing file changes no names, so only a new entry makes the directory's name
    // table stale.
    if (handle.ok() && !target.found) invalidateNameTable(target.directory);
    return handle;
}

// Keeps reading until count bytes are in or the file ends, so a short count with DOS_OK means the
// end of the file except on devices, non-blocking files and after an error midway.
DosResult<size_t> readFile(Handle handle, void* buffer, size_t count) {
    OpenFile* file = fileOf(handle);
    if (!file) return {0, INVALID_HANDLE};
    if (file->fd < 0) return {0, DOS_OK};  // devices give nothing to read
    if (file->mode == OpenMode::write) return {0, ACCESS_DENIED};
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(file->fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && file->nonBlocking && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Bytes already read are reported as a success; an error is returned only when there are
        // none.
        if (got < 0)
            return done ? DosResult<size_t>{done, DOS_OK}
                        : DosResult<size_t>{0, errorFromErrno(errno, ACCESS_DENIED)};
        if (got == 0) break;
        done += static_cast<size_t>(got);
        // A terminal hands over a line at a time. Asking again after a 10-byte line to fill a
        // 512-byte buffer would wait for another line.
        if (file->isCharDevice) break;
    }
    return {done, DOS_OK};
}

DosResult<size_t> writeFile(Handle handle, const void* buffer, size_t count) {
    OpenFile* file = fileOf(handle);
    if (!file) return {0, INVALID_HANDLE};
    if (count == 0) return {0, DOS_OK};
    if (DosStatus reached = reachStandardDevice(*file); !reached.ok()) return {0, reached.error};
    if (file->device) return writeDevice(*file, buffer, count);
    if (file->mode == OpenMode::read) return {0, ACCESS_DENIED};
    size_t done = 0;
    while (done < count) {
        ssize_t put = write(file->fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            // A full disk takes what fits, a busy device what it can now; DOS reports the
            // short count, not an error.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EAGAIN || done > 0) break;
            return {0, errorFromErrno(errno, ACCESS_DENIED)};
        }
        if (put == 0) break;
        done += static_cast<size_t>(put);
    }
    return {done, DOS_OK};
}

bool waitForRoom(Handle handle, int timeoutMs) {
    OpenFile* file = fileOf(handle);
    if (!file) return false;
    const int fd = file->device ? file->device->roomDescriptor() : file->waitsForRoom ? file->fd : -1;
    if (fd < 0) return false;
    if (consoleInstalled()) {
        console().idleUntilWritable(fd, timeoutMs);
    } else {
        pollfd room{fd, POLLOUT, 0};
        poll(&room, 1, timeoutMs);
    }
    return true;
}

namespace {

bool (*jobWaitCheck)() = nullptr;

}  // namespace

void setJobWaitCheck(bool (*check)()) { jobWaitCheck = check; }

bool waitForJobStep(int timeoutMs) {
    if (jobWaitCheck && consoleInstalled())
        console().idle(timeoutMs);
    else
        poll(nullptr, 0, timeoutMs);
    return !jobWaitCheck || jobWaitCheck();
}

DosResult<int64_t> seekFile(Handle handle, int64_t offset, SeekFrom from) {
    OpenFile* file = fileOf(handle);
    if (!file) return {0, INVALID_HANDLE};
    // Devices have no position; a seek on them succeeds and reports 0.
    if (file->fd < 0 || file->isCharDevice) return {0, DOS_OK};
    int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
    off_t position = lseek(file->fd, static_cast<off_t>(offset), whence);
    // A pipe is treated like a device and reports 0. Other failures, such as offset -10 from the
    // start, give INVALID_FUNCTION.
    if (position < 0)
        return {0, errno == ESPIPE ? static_cast<uint16_t>(DOS_OK) : static_cast<uint16_t>(INVALID_FUNCTION)};
    return {static_cast<int64_t>(position), DOS_OK};
}

DosStatus closeFile(Handle handle) {
    if (handle >= MAX_HANDLES || !handleTable().slots[handle]) return {INVALID_HANDLE};
    // Moving the pointer out frees the slot first, so the handle is gone even when finishing the
    // file reports an error.
    std::shared_ptr<OpenFile> file = std::move(handleTable().slots[handle]);
    // With handles 5 and 6 on one file, closing 5 leaves the count at 1 + 1 here, the local
    // pointer and slot 6, so the file stays open until 6 is closed.
    if (file.use_count() > 1) return {};
    return finishFile(*file);
}

DosResult<Handle> duplicateHandle(Handle handle) {
    if (handle >= MAX_HANDLES || !handleTable().slots[handle]) return {0, INVALID_HANDLE};
    // Passes a copy of the pointer, not of the file, so both handles share the descriptor, its
    // position and any stamp set.
    return allocate(handleTable().slots[handle]);
}

// AUX and PRN count as devices even before their first use has opened a stream.
bool isDeviceHandle(Handle handle) {
    OpenFile* file = fileOf(handle);
    return file && (file->device || !file->standardDevice.empty() || file->isCharDevice);
}

bool sameFile(Handle first, Handle second) {
    const OpenFile* a = fileOf(first);
    const OpenFile* b = fileOf(second);
    struct stat sa {
    }, sb{};
    if (!a || !b || a->fd < 0 || b->fd < 0 || fstat(a->fd, &sa) != 0 || fstat(b->fd, &sb) != 0) return false;
    // Device and inode numbers identify the file itself, so two separate opens or two hard links
    // match whatever names were used.
    return S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void holdDeviceOutput(Handle handle) {
    OpenFile* file = fileOf(handle);
    if (file && (file->device || !file->standardDevice.empty())) file->holding = true;
}

void releaseDeviceOutput(Handle handle) {
    OpenFile* file = fileOf(handle);
    if (file) file->holding = false;
}

void setDeviceJobName(Handle handle, std::string_view name) {
    OpenFile* file = fileOf(handle);
    if (file && file->device) file->device->setJobName(std::string(name));
}

DosResult<PackedStamp> getFileStamp(Handle handle) {
    OpenFile* file = fileOf(handle);
    if (!file) return {{}, INVALID_HANDLE};
    // Writes after the stamp was set move the time on disk, so the kept stamp is the one to
    // report.
    if (file->stampSet) return {file->stamp, DOS_OK};
    struct stat st {};
    // Devices, and files that cannot be examined, report the present time.
    if (file->fd < 0 || file->isCharDevice || fstat(file->fd, &st) != 0)
        return {packHostTime(static_cast<int64_t>(time(nullptr))), DOS_OK};
    return {stampOf(st), DOS_OK};
}

DosStatus setFileStamp(Handle handle, uint16_t date, uint16_t time) {
    OpenFile* file = fileOf(handle);
    if (!file) return {INVALID_HANDLE};
    // Setting a stamp on a device succeeds and changes nothing.
    if (file->fd < 0 || file->isCharDevice) return {};
    // Kept with the handle and put on the disk again at close, after the last write.
    file->stampSet = true;
    file->stamp = {date, time};
    return applyStamp(file->fd, file->stamp);
}

DosStatus deleteFile(std::string_view path) {
    if (isDeviceName(path)) return {ACCESS_DENIED};
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    if (!resolved.value.found || resolved.value.endsInDots) return {FILE_NOT_FOUND};
    const std::string& host = resolved.value.host;
    struct stat st {};
    // lstat looks at the entry itself, because unlink removes a link and not its target.
    if (lstat(host.c_str(), &st) != 0) return {errorFromErrno(errno, FILE_NOT_FOUND)};
    if (S_ISDIR(st.st_mode)) return {ACCESS_DENIED};
    struct stat target {};
    // unlink asks only for write permission on the directory, so without this test a read-only
    // file would be deleted. The test follows links, so a link to a read-only file is refused too.
    if (stat(host.c_str(), &target) == 0 && S_ISREG(target.st_mode) && !userCanWrite(target))
        return {ACCESS_DENIED};
    if (S_ISLNK(st.st_mode) && stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return {ACCESS_DENIED};
    if (unlink(host.c_str()) != 0) return {errorFromErrno(errno, FILE_NOT_FOUND)};
    invalidateNameTable(resolved.value.directory);
    return {};
}

// Moves or renames a file or directory without ever replacing a different entry; both paths are
// resolved before anything is changed.
DosStatus renameFile(std::string_view oldPath, std::string_view newPath) {
    if (isDeviceName(oldPath) || isDeviceName(newPath)) return {ACCESS_DENIED};
    auto from = resolvePath(oldPath);
    if (!from.ok()) return {from.error};
    if (!from.value.found || from.value.endsInDots || from.value.isRoot) return {FILE_NOT_FOUND};
    auto to = resolvePath(newPath);
    if (!to.ok()) return {to.error};
    if (to.value.endsInDots || to.value.isRoot) return {ACCESS_DENIED};
    // Renaming a drive's current directory (or one above it) would leave the drive nowhere.
    if (holdsCurrentDirectory(from.value.host)) return {ACCESS_DENIED};

    std::string target = to.value.host;
    if (to.value.found) {
        struct stat a {
        }, b{};
        // lstat compares the entries themselves, so a link and its target do not pass for the same
        // one.
        bool same = lstat(from.value.host.c_str(), &a) == 0 && lstat(to.value.host.c_str(), &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        // Only a change of case (or of a name for its own alias) may land on itself.
        if (!same || to.value.directory != from.value.directory) return {ACCESS_DENIED};
        if (to.value.asTyped == from.value.name) return {};
        // Renaming readme.txt to README.TXT finds the old entry, since matching ignores case. The
        // target is therefore built from the name as typed, not from the name found.
        target = joinHost(to.value.directory, to.value.asTyped);
    } else if (!to.value.creatable) {
        return {PATH_NOT_FOUND};
    }
    struct stat existing {};
    // rename would silently replace an existing file, so any entry already there, even a dangling
    // link, refuses the call.
    if (lstat(target.c_str(), &existing) == 0) return {ACCESS_DENIED};
    // EINVAL is what the host gives for moving a directory below itself; it becomes ACCESS_DENIED.
    if (rename(from.value.host.c_str(), target.c_str()) != 0)
        return {errno == EINVAL ? static_cast<uint16_t>(ACCESS_DENIED)
                                : errorFromErrno(errno, PATH_NOT_FOUND)};
    // The entry may have moved between directories, so the tables of both are dropped.
    invalidateNameTable(from.value.directory);
    invalidateNameTable(to.value.directory);
    return {};
}

DosResult<uint8_t> getAttributes(std::string_view path) {
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {0, resolved.error};
    if (!resolved.value.found) return {0, FILE_NOT_FOUND};
    struct stat st {};
    if (statEntry(resolved.value, st) != 0) return {0, errorFromErrno(errno, FILE_NOT_FOUND)};
    // For these paths resolvePath may fill in the directory's own host name, such as .config for a
    // path ending in ".."; an empty name is passed so that it is not judged by that name.
    bool nameless = resolved.value.endsInDots || resolved.value.isRoot;
    return {attributesOf(nameless ? std::string_view() : std::string_view(resolved.value.name), st), DOS_OK};
}

DosStatus setAttributes(std::string_view path, uint8_t attributes) {
    if (isDeviceName(path)) return {ACCESS_DENIED};
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {ACCESS_DENIED};
    auto resolved = resolvePath(path);
    if (!resolved.ok()) return {resolved.error};
    if (!resolved.value.found) return {FILE_NOT_FOUND};
    const std::string& host = resolved.value.host;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return {errorFromErrno(errno, FILE_NOT_FOUND)};
    // Directories and devices accept the call unchanged.
    if (!S_ISREG(st.st_mode)) return {};
    bool wantReadOnly = (attributes & ATTR_READ_ONLY) != 0;
    // Skips chmod when the file is already as wanted, so permission bits that differ in other ways
    // are kept.
    if (wantReadOnly == !userCanWrite(st)) return {};
    mode_t mode = st.st_mode & 07777;
    // Read-only clears write permission for everyone, but clearing it gives write back to the
    // owner alone: 0664 becomes 0444, and then 0644.
    mode = wantReadOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (chmod(host.c_str(), mode) != 0) return {errorFromErrno(errno, FILE_NOT_FOUND)};
    return {};
}

void resetHandles() {
    HandleTable& table = handleTable();
    for (auto& slot : table.slots) {
        // A shared file is finished with its last slot: of two handles, the first sees a count of
        // 2 and only lets go, the second sees 1 and finishes it.
        if (slot && slot.use_count() == 1) finishFile(*slot);
        slot.reset();
    }
    // The next call to handleTable then sets up the standard handles afresh.
    table.ready = false;
}

}  // namespace kd::dos
