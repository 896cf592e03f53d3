/*
 * Remembers a single scheduler name with a deadline: a later call replaces both, so the name
 * silenced before it is asked again, and the steady clock keeps wall-clock changes from moving the
 * deadline.
 */
#include "platform/scheduler_silence.h"

namespace kd::dos {
namespace {

using Clock = std::chrono::steady_clock;

struct SilentScheduler {
    std::string server;
    Clock::time_point until{};
};

SilentScheduler& silentScheduler() {
    static SilentScheduler silent;
    return silent;
}

}  // namespace

bool schedulerLeftAlone(const std::string& server) {
    const SilentScheduler& silent = silentScheduler();
    return silent.server == server && Clock::now() < silent.until;
}

void leaveSchedulerAlone(const std::string& server, std::chrono::milliseconds time) {
    silentScheduler() = {server, Clock::now() + time};
}

}  // namespace kd::dos
