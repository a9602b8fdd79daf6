#include "platform/ioskit/VirtualClock.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace ioskit {

VirtualClock::VirtualClock(uint64_t startMicroseconds, double utcMillisecondsAtStart)
    : m_now(startMicroseconds), m_start(startMicroseconds), m_utcAtStart(utcMillisecondsAtStart) {}

VirtualClock::~VirtualClock() {
    // Its waiters would wake in it again, and read and wait in a clock that
    // has gone.
    if (&currentClock() == this) {
        std::fprintf(stderr, "VirtualClock: destroyed while it is the installed clock\n");
        std::abort();
    }
    m_closing.store(true);
    while (m_waitingThreads.load() > 0) {
        TimedCondition::wakeEveryWaiter();
        sched_yield();
    }
}

uint64_t VirtualClock::monotonicMicroseconds() const {
    return m_now.load();
}

double VirtualClock::utcMilliseconds() const {
    return m_utcAtStart + double(m_now.load() - m_start) / 1000.0;
}

void VirtualClock::sleepUntil(uint64_t deadlineMicroseconds) {
    if (m_sleepsAdvanceTime.load()) {
        advanceTo(deadlineMicroseconds);
        return;
    }
    pthread_mutex_lock(&m_sleepMutex);
    ++m_waitingThreads;
    while (m_now.load() < deadlineMicroseconds && !m_closing.load())
        m_sleepCondition.wait();
    pthread_mutex_unlock(&m_sleepMutex);
    // The count goes last: once it is down the clock may be gone.
    --m_waitingThreads;
}

bool VirtualClock::waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) {
    if (m_now.load() >= deadlineMicroseconds)
        return true;
    // A move of the time broadcasts under this mutex, which the caller holds
    // from its reading of the time until the wait releases it: no move is
    // missed in between.
    ++m_waitingThreads;
    condition.wait();
    // The count goes last: once it is down the clock may be gone.
    const bool reached = m_now.load() >= deadlineMicroseconds;
    --m_waitingThreads;
    return reached;
}

void VirtualClock::advanceMicroseconds(uint64_t microseconds) {
    m_now.fetch_add(microseconds);
    TimedCondition::wakeEveryWaiter();
}

void VirtualClock::advanceTo(uint64_t microseconds) {
    uint64_t now = m_now.load();
    while (now < microseconds && !m_now.compare_exchange_weak(now, microseconds)) {
    }
    TimedCondition::wakeEveryWaiter();
}

void VirtualClock::awaitWaitingThreads(int count) const {
    while (m_waitingThreads.load() < count)
        sched_yield();
}

}  // namespace ioskit
