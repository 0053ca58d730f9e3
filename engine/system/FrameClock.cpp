/*
 * Supplies the frame loop's time: the getter answers the installed clock or else one steady clock
 * shared by the process, and each clock reads and waits on its own microsecond scale.
 */
#include "engine/system/FrameClock.h"

#include <chrono>
#include <thread>

namespace gx {

namespace {
FrameClock* s_installed = nullptr;
}

FrameClock* FrameClock::getInstance() {
    static SteadyFrameClock steady;
    return s_installed ? s_installed : &steady;
}

void FrameClock::setInstance(FrameClock* clock) {
    s_installed = clock;
}

bool SteadyFrameClock::now(int64_t& microseconds) {
    using namespace std::chrono;
    microseconds = duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count();
    return true;
}

void SteadyFrameClock::waitUntil(int64_t microseconds) {
    using namespace std::chrono;
    // Counts from the same epoch as now(), so a reading plus a delay is a valid deadline; a past
    // one returns at once.
    std::this_thread::sleep_until(steady_clock::time_point(std::chrono::microseconds(microseconds)));
}

bool ManualFrameClock::now(int64_t& microseconds) {
    if (_failing) return false;
    microseconds = _now;
    return true;
}

void ManualFrameClock::waitUntil(int64_t microseconds) {
    if (microseconds > _now) _now = microseconds;
}

} // namespace gx
