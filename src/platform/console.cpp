/*
 * Holds the one installed backend and builds blocking and non-blocking key reads on its queue,
 * poll and idle.
 */
#include "platform/console.h"

#include <cassert>

namespace kd {
namespace {

std::unique_ptr<Console>& installed() {
    static std::unique_ptr<Console> backend;
    return backend;
}

}  // namespace

// idle can return with no key queued, hence the loop; front needs a non-empty queue.
uint16_t Console::readKey() {
    while (!keyWaiting()) idle(-1);
    const uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
}

bool Console::keyWaiting() {
    if (keys_.empty()) poll();
    return !keys_.empty();
}

Console& console() {
    assert(installed() && "no console installed");
    return *installed();
}

void installConsole(std::unique_ptr<Console> backend) { installed() = std::move(backend); }

bool consoleInstalled() { return installed() != nullptr; }

}  // namespace kd
