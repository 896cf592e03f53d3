// A driverless printer for tests: ippeveprinter on a loopback port, taking PDF and PWG
// raster and keeping every document it receives, with the DNS-SD service it needs
// (avahi-daemon on loopback, publishing off, on a D-Bus bus of its own in the printer's
// directory). Everything is started by startForTest and ended by the destructor.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace kd::test {

class DriverlessPrinter {
public:
    ~DriverlessPrinter();  // ends the printer, avahi-daemon and the bus; removes the directory
    DriverlessPrinter(const DriverlessPrinter&) = delete;
    DriverlessPrinter& operator=(const DriverlessPrinter&) = delete;

    // A printer started for a test, or nothing with whyNot saying why (a program is not
    // installed, avahi-daemon needs a /run of its own and only root can give it one, or
    // something did not start), for the test to skip.
    static std::unique_ptr<DriverlessPrinter> startForTest(std::string& whyNot);

    // The printer's IPP address, for a queue on it.
    std::string uri() const;
    // The documents it received, oldest first.
    std::vector<std::string> receivedFiles() const;

private:
    DriverlessPrinter() = default;
    bool start(std::string& whyNot);

    std::string dir_;
    int port_ = 0;
    pid_t bus_ = -1;
    pid_t avahi_ = -1;
    pid_t printer_ = -1;
};

}  // namespace kd::test
