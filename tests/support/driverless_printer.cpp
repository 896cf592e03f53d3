#include "driverless_printer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cups_server.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

constexpr auto START_DEADLINE = std::chrono::seconds(20);
constexpr auto POLL_STEP = std::chrono::milliseconds(20);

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

bool listensOn(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool up = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return up;
}

bool running(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// Waits until ready() or the program ends or the deadline passes.
template <typename Ready>
bool waitFor(pid_t pid, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        if (!running(pid)) return false;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return false;
}

}  // namespace

DriverlessPrinter::~DriverlessPrinter() {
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

    bus_ = startProgram({"dbus-daemon", "--nofork", "--config-file=" + dir_ + "/bus.conf"}, {}, log);
    if (!waitFor(bus_, [&] { return fs::exists(dir_ + "/bus.sock"); })) {
        whyNot = "dbus-daemon did not start (see " + log + ")";
        return false;
    }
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
    if (!waitFor(avahi_, [&] { return logHas("Server startup complete"); })) {
        whyNot = "avahi-daemon did not start (see " + log + ")";
        return false;
    }
    port_ = freePort();
    printer_ =
        startProgram({"ippeveprinter", "-p", std::to_string(port_), "-n", "localhost", "-k", "-d",
                      dir_ + "/spool", "-f", "application/pdf,image/pwg-raster", "Kordane Test Printer"},
                     {busAddress}, log);
    if (port_ == 0 || !waitFor(printer_, [&] { return listensOn(port_); })) {
        whyNot = "ippeveprinter did not start (see " + log + ")";
        return false;
    }
    return true;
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
        return std::stoi(fs::path(a).filename().string()) < std::stoi(fs::path(b).filename().string());
    });
    return files;
}

}  // namespace kd::test
