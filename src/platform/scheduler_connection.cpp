#include "platform/scheduler_connection.h"

#ifdef KORDANE_HAVE_LIBCUPS
#include <cstdlib>

#include "platform/scheduler_silence.h"

namespace kd::dos {
namespace {

using Clock = std::chrono::steady_clock;

// The waits of a call are cut into slices of this many seconds; between them the
// connection looks at its deadline.
constexpr double WAIT_SLICE_SECONDS = 0.1;

}  // namespace

const CupsLibrary& cups() {
    static const CupsLibrary library(KORDANE_LIBCUPS_SONAME);
    return library;
}

SchedulerConnection::SchedulerConnection() {
    cups().cupsSetServer(nullptr);
    server_ = cups().cupsServer();
    if (schedulerLeftAlone(server_)) {
        timedOut_ = true;
        return;
    }
    http_ = cups().httpConnect2(server_.c_str(), cups().ippPort(), nullptr, AF_UNSPEC,
                                cups().cupsEncryption(), 1, SCHEDULER_WAIT_MS, nullptr);
    if (http_) cups().httpSetTimeout(http_, WAIT_SLICE_SECONDS, keepWaiting, this);
}

SchedulerConnection::~SchedulerConnection() {
    if (http_) cups().httpClose(http_);
}

http_t* SchedulerConnection::forCall() {
    deadline_ = timedOut_ ? Clock::now() : Clock::now() + std::chrono::milliseconds(SCHEDULER_WAIT_MS);
    return http_;
}

int SchedulerConnection::keepWaiting(http_t*, void* connection) {
    auto* self = static_cast<SchedulerConnection*>(connection);
    if (Clock::now() < self->deadline_) return 1;
    self->timedOut_ = true;
    leaveSchedulerAlone(self->server_, std::chrono::milliseconds(SCHEDULER_WAIT_MS));
    return 0;
}

// cupsGetNamedDest is not used: it asks for the default destination on libcups' own
// connection, which no time-out of the program's bounds.
cups_dest_t* findDestination(SchedulerConnection& connection, const std::string& queue) {
    if (!connection.connected()) return nullptr;
    cups_dest_t* dests = nullptr;
    const int count = cups().cupsGetDests2(connection.forCall(), &dests);
    cups_dest_t* found = cups().cupsGetDest(queue.empty() ? nullptr : queue.c_str(), nullptr, count, dests);
    cups_dest_t* copy = nullptr;
    if (found) cups().cupsCopyDest(found, 0, &copy);
    cups().cupsFreeDests(count, dests);
    return copy;
}

}  // namespace kd::dos

#endif
