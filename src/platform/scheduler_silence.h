// The print scheduler that last let a call or a client program wait it out: it is left
// alone for a while, so that the other questions of the same step do not each wait it out.
#pragma once

#include <chrono>
#include <string>

namespace kd::dos {

// True while the scheduler of that name is left alone.
bool schedulerLeftAlone(const std::string& server);
// Leaves the scheduler of that name alone for the time given from now.
void leaveSchedulerAlone(const std::string& server, std::chrono::milliseconds time);

}  // namespace kd::dos
