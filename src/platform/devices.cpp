/*
 * Turns a DOS device name into a target string, and a target string into an open stream. A name is
 * normalised, looked up in KORDDEVICES and then given a built-in default; the prefix of the
 * resulting string picks the stream. The reporting functions parse the same strings without
 * opening anything, so a new prefix has to be taught to them as well as to the opener. Nothing is
 * cached here: the environment is read again at each lookup.
 */
#include "platform/devices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/cups_target.h"
#include "platform/pdf/pdf_device.h"

namespace kd::dos {
namespace {

// Kept in upper case because names are upper-cased before the comparison. A name added here also
// needs a default in deviceTarget, or it opens only when KORDDEVICES maps it.
constexpr std::array<std::string_view, 11> DEVICE_NAMES = {"NUL",  "PRN",  "LPT1", "LPT2", "LPT3", "AUX",
                                                           "COM1", "COM2", "COM3", "COM4", "CON"};
constexpr std::string_view CUPS_PREFIX = "cups:";
constexpr std::string_view PDF_PREFIX = "pdf:";
constexpr std::string_view RAW_PREFIX = "raw:";
// "raw:" counts only in front of "cups:"; "raw:/tmp/x" falls through to openPathTarget, which
// refuses it for not starting with "/".
constexpr std::string_view RAW_CUPS_PREFIX = "raw:cups:";
constexpr std::string_view NUL_TARGET = "nul";

// A device name without its colon, upper-cased; "" when it is no device name.
std::string canonicalDevice(std::string_view name) {
    // Cuts at the first NUL, so "PRN" followed by a NUL and leftover buffer bytes is still PRN.
    // Only one colon goes: "PRN::" matches nothing.
    name = name.substr(0, name.find('\0'));
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (std::string_view device : DEVICE_NAMES)
        if (upper == device) return upper;
    return {};
}

// The KORDDEVICES entry of a device, when it has one.
bool mappedTarget(const std::string& device, std::string& target) {
    // The first matching entry wins, and its key may be written as "prn:" or "PRN". "LPT1=" is a
    // match with an empty target, which closes the device instead of restoring its default.
    const char* mapping = getenv("KORDDEVICES");
    if (!mapping) return false;
    std::string_view rest(mapping);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        // The last entry has no semicolon; without this test npos + 1 would wrap to 0 and the loop
        // would read the same text forever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t equals = item.find('=');
        if (equals == std::string_view::npos) continue;
        if (canonicalDevice(item.substr(0, equals)) == device) {
            target = item.substr(equals + 1);
            return true;
        }
    }
    return false;
}

// Discards everything, as NUL does.
class NullStream : public DeviceStream {
public:
    DosResult<size_t> write(const void*, size_t count) override { return {count, DOS_OK}; }
    DosStatus finish() override { return {}; }
};

// A device node or a file, appended to. A node (a printer port, a FIFO) is written without
// waiting: what it cannot take now is left for the caller to send again.
class PathStream : public DeviceStream {
public:
    PathStream(int fd, bool node) : fd_(fd), node_(node) {}
    // Closes the descriptor only when finish has not run, since finish leaves -1 behind.
    ~PathStream() override {
        if (fd_ >= 0) close(fd_);
    }
    // A full disk or a busy node ends the loop with a short count and DOS_OK; other errors give
    // GENERAL_FAILURE along with the bytes already sent. A write that returns 0 also fails, as
    // retrying it could loop forever.
    DosResult<size_t> write(const void* buffer, size_t count) override {
        size_t done = 0;
        while (done < count) {
            ssize_t put = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EAGAIN)) break;
            if (put <= 0) return {done, GENERAL_FAILURE};
            done += static_cast<size_t>(put);
        }
        return {done, DOS_OK};
    }
    // A full disk is no wait: a file that took nothing has failed.
    int roomDescriptor() const override { return node_ ? fd_ : -1; }
    // The result of close matters because some file systems report a failed write only then. The
    // descriptor is forgotten even on failure, so the destructor cannot close a number that has
    // since been reused.
    DosStatus finish() override {
        int result = close(fd_);
        fd_ = -1;
        return {result == 0 ? static_cast<uint16_t>(DOS_OK) : static_cast<uint16_t>(GENERAL_FAILURE)};
    }

private:
    int fd_;
    bool node_;
};

// O_NONBLOCK keeps the opening from hanging: a FIFO without a reader fails at once. O_NOCTTY keeps
// a serial port from becoming the controlling terminal.
DosResult<std::unique_ptr<DeviceStream>> openPathTarget(const std::string& path) {
    if (path.empty() || path[0] != '/') return {nullptr, ACCESS_DENIED};
    // A missing file is created; a missing device node is not (that would put a file in /dev).
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return {nullptr, ACCESS_DENIED};
    struct stat st {};
    const bool node = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
    return {std::make_unique<PathStream>(fd, node), DOS_OK};
}

}  // namespace

bool isDeviceName(std::string_view name) { return !canonicalDevice(name).empty(); }

std::string deviceTarget(std::string_view deviceName) {
    std::string device = canonicalDevice(deviceName);
    std::string target;
    if (device.empty()) return {};
    if (mappedTarget(device, target)) return target;
    // Reached only when PRN has no entry of its own, so mapping LPT1 moves PRN too, but mapping
    // PRN leaves LPT1 alone.
    if (device == "PRN") return deviceTarget("LPT1");
    if (device == "AUX") return deviceTarget("COM1");
    if (device == "LPT1") return std::string(CUPS_PREFIX);
    // Relies on one digit at index 3: COM3 gives '3' - '1' = 2, so /dev/ttyS2.
    if (device.rfind("COM", 0) == 0) return "/dev/ttyS" + std::to_string(device[3] - '1');
    if (device == "NUL") return std::string(NUL_TARGET);
    return {};
}

bool reachesScheduler(std::string_view deviceName) {
    // Held in a named string because the view below points into it.
    const std::string mapped = deviceTarget(deviceName);
    std::string_view target = mapped;
    for (std::string_view form : {PDF_PREFIX, RAW_PREFIX})
        if (target.starts_with(form)) target.remove_prefix(form.size());
    return target.starts_with(CUPS_PREFIX);
}

// Follows the same rules as openDeviceTarget and openPdfTarget, so that what is named is
// what would be opened.
DeviceReach deviceReach(std::string_view deviceName) {
    std::string target = deviceTarget(deviceName);
    DeviceReach reach;
    // Set when the target itself says raw or PDF, so the queue need not be asked.
    bool chosen = false;
    if (target.rfind(PDF_PREFIX, 0) == 0) {
        reach.pdf = chosen = true;
        target.erase(0, PDF_PREFIX.size());
    } else if (target.rfind(RAW_CUPS_PREFIX, 0) == 0) {
        reach.raw = chosen = true;
        // Removes "raw:" alone, so "raw:cups:Office" becomes "cups:Office" and shares the branch
        // below.
        target.erase(0, RAW_PREFIX.size());
    }
    if (target.rfind(CUPS_PREFIX, 0) == 0) {
        reach.name = target.substr(CUPS_PREFIX.size());
        // Decided before an empty name is replaced by the default queue's name; afterwards the two
        // kinds would look alike.
        reach.kind = reach.name.empty() ? DeviceReachKind::defaultQueue : DeviceReachKind::namedQueue;
        if (!chosen) {
            const QueueKind kind = cupsQueueKind(reach.name);
            reach.raw = kind == QueueKind::raw;
            reach.pdf = kind == QueueKind::pages;
        }
        if (reach.name.empty()) reach.name = defaultCupsDestination();
    } else if (!reach.pdf && target == NUL_TARGET) {
        reach.kind = DeviceReachKind::discarded;
    } else if (!target.empty() && target[0] == '/') {
        reach.kind =
            !reach.pdf && target.rfind("/dev/", 0) == 0 ? DeviceReachKind::deviceNode : DeviceReachKind::file;
        reach.name = target;
    }
    return reach;
}

// Device names come first, so a file called prn must be given as "./prn". With directory
// "/home/u", "pdf:out.pdf" becomes "pdf:/home/u/out.pdf" and "out.prn" becomes "/home/u/out.prn".
std::string printerTarget(std::string_view printer, const std::string& directory) {
    if (isDeviceName(printer)) return deviceTarget(printer);
    const bool pdf = printer.starts_with(PDF_PREFIX);
    const std::string_view destination = pdf ? printer.substr(PDF_PREFIX.size()) : printer;
    if (destination.starts_with(CUPS_PREFIX) || destination.starts_with('/') ||
        printer.starts_with(RAW_CUPS_PREFIX))
        return std::string(printer);
    const std::string path = directory + (directory.ends_with('/') ? "" : "/") + std::string(destination);
    return pdf ? std::string(PDF_PREFIX) + path : path;
}

DosResult<std::unique_ptr<DeviceStream>> openDeviceTarget(const std::string& target) {
    if (target.empty()) return {nullptr, ACCESS_DENIED};
    if (target == NUL_TARGET) return {std::make_unique<NullStream>(), DOS_OK};
    if (target.rfind(RAW_CUPS_PREFIX, 0) == 0) return openCupsTarget(target.substr(RAW_CUPS_PREFIX.size()));
    if (target.rfind(CUPS_PREFIX, 0) == 0) {
        // A queue with a driver, or a driverless printer, takes pages, never printer codes.
        const std::string queue = target.substr(CUPS_PREFIX.size());
        // The target keeps its "cups:" so that openPdfTarget sees the same form as after "pdf:" is
        // stripped below. A queue of unknown kind is opened raw.
        if (cupsQueueKind(queue) == QueueKind::pages) return openPdfTarget(target);
        return openCupsTarget(queue);
    }
    if (target.rfind(PDF_PREFIX, 0) == 0) return openPdfTarget(target.substr(PDF_PREFIX.size()));
    return openPathTarget(target);
}

// A name that is no device gives FILE_NOT_FOUND; a device without a target gives ACCESS_DENIED.
DosResult<std::unique_ptr<DeviceStream>> openDevice(std::string_view deviceName) {
    if (!isDeviceName(deviceName)) return {nullptr, FILE_NOT_FOUND};
    return openDeviceTarget(deviceTarget(deviceName));
}

}  // namespace kd::dos
