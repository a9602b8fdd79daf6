#include "platform/ioskit/Clock.h"

#include <atomic>

#include "platform/ioskit/SystemClock.h"

namespace ioskit {

namespace {

std::atomic<Clock*> g_installedClock{nullptr};

}  // namespace

Clock& currentClock() {
    Clock* clock = g_installedClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : systemClock();
}

Clock* installClock(Clock* clock) {
    Clock* previous = g_installedClock.exchange(clock, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &systemClock();
}

uint64_t deadlineAfterMilliseconds(uint64_t milliseconds) {
    return currentClock().monotonicMicroseconds() + milliseconds * 1000;
}

}  // namespace ioskit
