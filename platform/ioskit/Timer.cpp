#include "platform/ioskit/Timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"

namespace ioskit {

namespace {

uint64_t toMicroseconds(double seconds) {
    if (!(seconds * 1e6 >= double(Timer::kMinimumIntervalMicroseconds)))
        return Timer::kMinimumIntervalMicroseconds;
    // Beyond a century a timer never fires in practice.
    return uint64_t(std::llround(std::min(seconds, 3.2e9) * 1e6));
}

}  // namespace

Timer::Timer(uint64_t intervalMicroseconds, bool repeats, std::function<void()> callback)
    : m_callback(std::move(callback)), m_interval(intervalMicroseconds), m_repeats(repeats) {}

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats,
                                        std::function<void()> callback) {
    std::shared_ptr<Timer> timer(new Timer(toMicroseconds(intervalSeconds), repeats, std::move(callback)));
    timer->m_fireAt = currentClock().monotonicMicroseconds() + timer->m_interval;
    mainRunLoop().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    m_valid = false;
}

void Timer::fire() {
    if (!m_valid)
        return;
    if (m_repeats) {
        const uint64_t now = currentClock().monotonicMicroseconds();
        while (m_fireAt <= now)
            m_fireAt += m_interval;
    } else {
        m_valid = false;
    }
    // The run loop holds the timer while it fires, so the callback may drop
    // the last outside reference.
    m_callback();
}

}  // namespace ioskit
