// The one way the program talks to the CUPS scheduler: a connection of its own (never
// libcups' default one, whose waits last a minute and more) on which every call is
// bounded. A scheduler that takes the connection and never answers costs each call at
// most SCHEDULER_WAIT_MS, and is then left alone for as long again, so that the calls of
// one step (a queue's kind, then the queue) do not each wait it out. For the CUPS
// target's files, built with libcups.
#pragma once

#ifdef KORDANE_HAVE_LIBCUPS
#include <cups/cups.h>

#include <chrono>
#include <string>

namespace kd::dos {

// How long a call may wait for the scheduler's answer, and a connection for the
// scheduler to take it.
constexpr int SCHEDULER_WAIT_MS = 5000;

class SchedulerConnection {
public:
    // Connects to the scheduler named now (CUPS_SERVER, client.conf), afresh each time, so
    // that one that was restarted or moved is found again.
    SchedulerConnection();
    ~SchedulerConnection();
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    // False when the scheduler could not be reached, or did not answer a moment ago.
    bool connected() const { return http_ != nullptr; }
    // The connection for the next libcups call, which gets SCHEDULER_WAIT_MS to be
    // answered; once a call has run out of time, the next ones give up at once. Every call
    // on the connection takes it from here.
    http_t* forCall();
    // True once a call ran out of time (or the scheduler was left alone).
    bool timedOut() const { return timedOut_; }
    // The scheduler's name, for messages.
    const std::string& server() const { return server_; }

private:
    static int keepWaiting(http_t*, void* connection);

    std::string server_;
    http_t* http_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    bool timedOut_ = false;
};

// The destination of a queue ("" for the default one), asked on the connection alone;
// nullptr when there is none or no answer came in time (cupsLastError tells which). Free
// it with cupsFreeDests(1, dest).
cups_dest_t* findDestination(SchedulerConnection& connection, const std::string& queue);

}  // namespace kd::dos

#endif
