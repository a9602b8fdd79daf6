#include "platform/ioskit/SystemClock.h"

#include <errno.h>
#include <time.h>

#include "platform/ioskit/TimedCondition.h"

namespace ioskit {

namespace {

timespec monotonicTimespec(uint64_t microseconds) {
    timespec result;
    result.tv_sec = time_t(microseconds / 1000000);
    result.tv_nsec = long(microseconds % 1000000) * 1000;
    return result;
}

}  // namespace

uint64_t SystemClock::monotonicMicroseconds() const {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
}

double SystemClock::utcMilliseconds() const {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void SystemClock::sleepUntil(uint64_t deadlineMicroseconds) {
    const timespec deadline = monotonicTimespec(deadlineMicroseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

bool SystemClock::waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) {
    // Timed conditions measure their deadlines on CLOCK_MONOTONIC, so a change
    // of the wall clock never stretches or cuts a wait.
    const timespec deadline = monotonicTimespec(deadlineMicroseconds);
    return pthread_cond_timedwait(condition.native(), condition.mutex(), &deadline) == ETIMEDOUT;
}

SystemClock& systemClock() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

}  // namespace ioskit
