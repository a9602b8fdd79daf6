#include "platform/ioskit/VirtualClock.h"

#include <sched.h>

namespace ioskit {

VirtualClock::VirtualClock(uint64_t startMicroseconds, double utcMillisecondsAtStart)
    : m_now(startMicroseconds), m_start(startMicroseconds), m_utcAtStart(utcMillisecondsAtStart) {}

VirtualClock::~VirtualClock() = default;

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
    while (m_now.load() < deadlineMicroseconds)
        m_sleepCondition.wait();
    --m_waitingThreads;
    pthread_mutex_unlock(&m_sleepMutex);
}

bool VirtualClock::waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) {
    if (m_now.load() >= deadlineMicroseconds)
        return true;
    // A move of the time broadcasts under this mutex, which the caller holds
    // from its reading of the time until the wait releases it: no move is
    // missed in between.
    ++m_waitingThreads;
    condition.wait();
    --m_waitingThreads;
    return m_now.load() >= deadlineMicroseconds;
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
