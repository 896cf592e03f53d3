// A print scheduler that takes every connection and never answers, as a hung cupsd does:
// a listening socket on a private path (the value for CUPS_SERVER) whose connections are
// accepted, read and held until the object goes.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kd::test {

class SilentScheduler {
public:
    SilentScheduler();
    ~SilentScheduler();
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;

    bool listening() const { return listener_ >= 0; }
    // The value for CUPS_SERVER.
    const std::string& socketPath() const { return socket_; }
    // How many connections it has taken so far.
    int connectionsTaken() const { return taken_.load(); }

private:
    void serve();

    std::string dir_;
    std::string socket_;
    int listener_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::atomic<int> taken_{0};
    std::thread thread_;
};

}  // namespace kd::test
