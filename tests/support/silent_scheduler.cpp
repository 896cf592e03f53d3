/*
 * Listens on a Unix socket in a private directory, where one thread accepts connections, reads
 * what clients send and writes nothing back. The constructor stores the stop pipe and the listener
 * before it starts the thread, because serve() reads those members. The destructor wakes the
 * thread through the pipe and joins it before it closes those descriptors. When setup fails no
 * thread runs and listening() stays false.
 */
#include "support/silent_scheduler.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/test_files.h"

namespace kd::test {

SilentScheduler::SilentScheduler() {
    dir_ = makeTestDirectory("kd-silent-cups").string();
    socket_ = dir_ + "/cups.sock";
    int stop[2];
    if (pipe2(stop, O_CLOEXEC) != 0) return;
    stopRead_ = stop[0];
    stopWrite_ = stop[1];
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0) {
        if (listener >= 0) close(listener);
        return;
    }
    listener_ = listener;
    thread_ = std::thread([this] { serve(); });
}

SilentScheduler::~SilentScheduler() {
    if (thread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(stopWrite_, &byte, 1);
        thread_.join();
    }
    for (int fd : {listener_, stopRead_, stopWrite_})
        if (fd >= 0) close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

// Takes connections and whatever their clients send, and answers nothing.
void SilentScheduler::serve() {
    // Entries 0 and 1 stay the stop pipe and the listener, so clients start at index 2.
    std::vector<pollfd> watched = {{stopRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents) break;
        if (watched[1].revents & POLLIN) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // The new entry has no revents yet, so the loop below passes over it until the
                // next poll.
                watched.push_back({client, POLLIN, 0});
                ++taken_;
            }
        }
        for (size_t i = 2; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP))) continue;
            char sink[4096];
            // A client that hung up may have left data; it is read over several rounds until
            // read() returns 0.
            if (read(watched[i].fd, sink, sizeof sink) > 0) continue;
            close(watched[i].fd);  // the client went
            watched[i].fd = -1;    // poll passes over it
        }
    }
    for (size_t i = 2; i < watched.size(); ++i)
        if (watched[i].fd >= 0) close(watched[i].fd);
}

}  // namespace kd::test
