// A private CUPS scheduler for tests: its own configuration, spool and socket in a
// temporary directory, raw queues and queues with a driver whose backend appends each job
// to a file, and driverless queues on an IPP printer (driverless_printer.h).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_stream.h"

namespace kd::test {

// A PPD of the packages (cups-filters): a printer that takes PDF, through pdftopdf.
constexpr const char* GENERIC_PDF_PPD = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Whether the program was built with libcups. Without it a CUPS queue is reached through
// lp alone: the scheduler is asked nothing before the job, and what goes wrong is lp's word.
#ifdef KORDANE_TESTS_WITH_LIBCUPS
constexpr bool BUILT_WITH_LIBCUPS = true;
#else
constexpr bool BUILT_WITH_LIBCUPS = false;
#endif
// Skips a test of what only libcups lets the program know or do.
#define SKIP_WITHOUT_LIBCUPS(what)                                                                \
    do {                                                                                          \
        if (!::kd::test::BUILT_WITH_LIBCUPS) GTEST_SKIP() << "built without libcups: " << (what); \
    } while (false)

// Runs a program (no shell) with extra environment variables, returns its exit status
// (-1 when it could not run) and its standard output and error.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               std::string* output);

// Starts a program (no shell) in the background with extra environment variables, its
// output appended to logFile; -1 when it could not start.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& logFile);
// Ends a program startProgram started (SIGTERM) and waits for it; harmless for -1.
void endProgram(pid_t& pid);

// Writes the bytes to a device as the program does: what it cannot take now is written
// again once it has room. False when a write fails or the device has no room for the
// deadline.
bool writeWhole(dos::DeviceStream& stream, const std::string& bytes,
                std::chrono::milliseconds deadline = std::chrono::seconds(20));

class CupsServer {
public:
    CupsServer();
    ~CupsServer();  // stops the scheduler and removes the directory
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // True when cupsd and lpstat are installed.
    static bool available();
    // A scheduler started for a test, or nothing, with whyNot saying why (not installed,
    // did not start), for the test to skip.
    static std::unique_ptr<CupsServer> startForTest(std::string& whyNot);

    // Starts the scheduler and waits until it answers; false (with the reason) otherwise.
    bool start(std::string& whyNot);
    // Stops it (SIGTERM) and waits for it to end; harmless when not running.
    void stop();

    // Adds an enabled raw queue whose jobs are appended to captureFile, their names, one a
    // line, to captureFile + ".titles", and their document formats to captureFile + ".type".
    bool addRawQueue(const std::string& name, const std::string& captureFile);
    // Adds an enabled queue with the driver of a PPD file: jobs go through its filters, and
    // what they make is captured as for a raw queue.
    bool addDriverQueue(const std::string& name, const std::string& captureFile, const std::string& ppd);
    // Adds an enabled driverless queue (IPP Everywhere) on the printer at uri.
    bool addDriverlessQueue(const std::string& name, const std::string& uri);
    // Runs a CUPS client program against this scheduler.
    int client(std::vector<std::string> argv, std::string* output = nullptr) const;
    // Waits (up to a deadline) until no job on the server is pending or printing.
    bool waitUntilJobsDone() const;
    // Waits (up to a deadline) until the queue prints a job, which then has its whole
    // document; true with the job not yet done.
    bool waitUntilPrinting(const std::string& queue) const;
    // The number of jobs the server has seen, finished or not.
    int jobCount() const;

    // The value for CUPS_SERVER.
    const std::string& socketPath() const { return socket_; }
    const std::string& directory() const { return dir_; }

private:
    bool writeConfiguration(std::string& whyNot);
    // Waits until the queue has its driver (it no longer reads as a raw queue).
    bool waitForDriver(const std::string& name) const;

    std::string dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

}  // namespace kd::test
