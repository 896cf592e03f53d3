/*
 * Brings up a D-Bus bus, then avahi-daemon on that bus, then ippeveprinter using both, each
 * confirmed ready before the next is started. The programs share one temporary directory for
 * configuration, log and spool. waitFor() joins a readiness test with a check that the child still
 * runs, and clears the child's pid when it has ended, so the destructor signals only live
 * children. Once start() has succeeded, port_ gives uri() its address and the spool directory
 * gives receivedFiles() its list.
 */
#include "driverless_printer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "cups_server.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

constexpr auto START_DEADLINE = std::chrono::seconds(20);
constexpr auto POLL_STEP = std::chrono::milliseconds(20);
constexpr int PORT_ATTEMPTS = 5;

// start() puts the temporary directory in place of @DIR@. The policy lets any user own any name,
// which avahi-daemon needs to claim its own on this bus.
const char* const BUS_CONFIGURATION = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=@DIR@/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
)";

const char* const AVAHI_CONFIGURATION = R"([server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
disable-publishing=yes
publish-addresses=no
publish-hinfo=no
publish-workstation=no
)";

bool installed(const char* path) { return access(path, X_OK) == 0; }

// A loopback TCP port nobody listens on now.
int freePort() {
    // Binding to port 0 makes the kernel choose a free port, and getsockname reads which one.
    // Closing the socket gives the port up again, so it is a suggestion and not a reservation. A
    // result of 0 means that no port was found.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// The socket inodes a process holds open.
std::set<std::string> socketsOf(pid_t pid) {
    std::set<std::string> inodes;
    std::error_code error;
    // If the process is gone or its directory cannot be read, the loop has no entries and the set
    // stays empty.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        // The link reads like "socket:[12345]", 14 characters: skipping 8 and keeping 14 - 9 = 5
        // leaves "12345".
        if (!error && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

// Whether the process itself listens on the TCP port: a test run beside this one may have
// taken the same free port first, and its printer must not be taken for this one's.
bool listensOn(pid_t pid, int port) {
    const std::set<std::string> sockets = socketsOf(pid);
    char portHex[8];
    // The kernel's tables show ports as four upper-case hex digits, so port 631 becomes "0277".
    std::snprintf(portHex, sizeof portHex, "%04X", unsigned(port));
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // sl local_address rem_address st tx:rx tr:when retransmits uid timeout inode
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                  timeout >> inode))
                continue;
            const size_t colon = local.rfind(':');
            if (state == "0A" && colon != std::string::npos && local.substr(colon + 1) == portHex &&
                sockets.count(inode))
                return true;
        }
    }
    return false;
}

// Whether the program still runs; one that ended is reaped and its pid forgotten.
bool running(pid_t& pid) {
    if (pid <= 0) return false;
    int status = 0;
    // With WNOHANG a child that still runs gives 0. Getting its pid back means it has been reaped,
    // and the caller's variable is cleared so that endProgram() leaves that number alone.
    if (waitpid(pid, &status, WNOHANG) != pid) return true;
    pid = -1;
    return false;
}

// Waits until ready() or the program ends or the deadline passes.
template <typename Ready>
bool waitFor(pid_t& pid, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        // Readiness is tested before the child's state. A pid of -1 from a failed start ends the
        // wait in the first round unless ready() already holds.
        if (ready()) return true;
        if (!running(pid)) return false;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return false;
}

}  // namespace

DriverlessPrinter::~DriverlessPrinter() {
    // Ended in the reverse order of starting, since the printer uses avahi-daemon and avahi-daemon
    // uses the bus. The directory goes last, when none of them writes to it.
    endProgram(printer_);
    endProgram(avahi_);
    endProgram(bus_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

std::unique_ptr<DriverlessPrinter> DriverlessPrinter::startForTest(std::string& whyNot) {
    for (const char* program :
         {"/usr/sbin/ippeveprinter", "/usr/sbin/avahi-daemon", "/usr/bin/dbus-daemon", "/usr/bin/unshare"})
        if (!installed(program)) {
            whyNot = std::string(program) + " is not installed (cups-ipp-utils, avahi-daemon, dbus-daemon)";
            return nullptr;
        }
    // avahi-daemon keeps its pid file and socket in /run/avahi-daemon, one for the whole
    // machine: each test's daemon gets a /run of its own, which takes root.
    if (geteuid() != 0) {
        whyNot = "avahi-daemon needs a /run of its own, which only root can give it";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. When start() fails halfway,
    // destroying the object ends whatever had been started.
    std::unique_ptr<DriverlessPrinter> printer(new DriverlessPrinter);
    if (!printer->start(whyNot)) return nullptr;
    return printer;
}

bool DriverlessPrinter::start(std::string& whyNot) {
    char pattern[] = "/tmp/kd-ipp-XXXXXX";
    if (!mkdtemp(pattern)) {
        whyNot = "no temporary directory";
        return false;
    }
    dir_ = pattern;
    std::string bus = BUS_CONFIGURATION;
    bus.replace(bus.find("@DIR@"), 5, dir_);
    std::ofstream(dir_ + "/bus.conf") << bus;
    std::ofstream(dir_ + "/avahi.conf") << AVAHI_CONFIGURATION;
    fs::create_directory(dir_ + "/spool");
    const std::string log = dir_ + "/log";
    const std::string busAddress = "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + dir_ + "/bus.sock";

    // --nofork keeps the daemon in the process whose pid is held here. Its socket file is the sign
    // that avahi-daemon can be started.
    bus_ = startProgram({"dbus-daemon", "--nofork", "--config-file=" + dir_ + "/bus.conf"}, {}, log);
    if (!waitFor(bus_, [&] { return fs::exists(dir_ + "/bus.sock"); })) {
        whyNot = "dbus-daemon did not start (see " + log + ")";
        return false;
    }
    // unshare -m gives the daemon its own mount namespace, so the tmpfs hides /run from it alone.
    // The exec replaces the shell, so avahi_ is the daemon's own pid and SIGTERM reaches it.
    avahi_ = startProgram({"unshare", "-m", "sh", "-c",
                           "mount -t tmpfs none /run && exec avahi-daemon --no-chroot --no-drop-root "
                           "--no-rlimits -f " +
                               dir_ + "/avahi.conf"},
                          {busAddress}, log);
    const auto logHas = [&](const char* text) {
        std::ifstream in(log);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    };
    // The daemon's files under /run cannot be seen from outside its namespace, so its line in the
    // log tells when it is ready.
    if (!waitFor(avahi_, [&] { return logHas("Server startup complete"); })) {
        whyNot = "avahi-daemon did not start (see " + log + ")";
        return false;
    }
    // A port free a moment ago may be taken before the printer listens on it: then the
    // printer ends, and another port is tried.
    for (int attempt = 0; attempt < PORT_ATTEMPTS; ++attempt) {
        // A printer that ran but did not listen in time is still alive here and must end before
        // its pid is overwritten. On the first attempt this does nothing.
        endProgram(printer_);
        port_ = freePort();
        if (port_ == 0) continue;
        printer_ =
            startProgram({"ippeveprinter", "-p", std::to_string(port_), "-n", "localhost", "-k", "-d",
                          dir_ + "/spool", "-f", "application/pdf,image/pwg-raster", "Kordane Test Printer"},
                         {busAddress}, log);
        if (waitFor(printer_, [&] { return listensOn(printer_, port_); })) return true;
    }
    whyNot = "ippeveprinter did not start (see " + log + ")";
    return false;
}

std::string DriverlessPrinter::uri() const {
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
}

std::vector<std::string> DriverlessPrinter::receivedFiles() const {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir_ + "/spool", ignored))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    // ippeveprinter names each document after its job number.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        // Compared as numbers because text order would put job 10 before job 2; stoi reads the
        // leading digits and stops at the first other character.
        return std::stoi(fs::path(a).filename().string()) < std::stoi(fs::path(b).filename().string());
    });
    return files;
}

}  // namespace kd::test
