#include "platform/ios/system/ThreadEvent.h"

#include "platform/ioskit/Clock.h"

ThreadEvent::ThreadEvent(TSafeThread* owner) : m_owner(owner) {}

void ThreadEvent::signal() {
    pthread_mutex_lock(&m_mutex.native);
    m_signalled = true;
    // Signalled before unlocking: a waiter that wakes may destroy the event
    // as soon as it has the mutex.
    m_condition.signal();
    pthread_mutex_unlock(&m_mutex.native);
}

int ThreadEvent::wait(uint32_t milliseconds) {
    pthread_mutex_lock(&m_mutex.native);
    if (milliseconds == kWaitForever) {
        while (!m_signalled)
            m_condition.wait();
    } else {
        const uint64_t deadline = ioskit::deadlineAfterMilliseconds(milliseconds);
        while (!m_signalled) {
            if (m_condition.waitUntil(deadline)) {
                pthread_mutex_unlock(&m_mutex.native);
                return 1;
            }
        }
    }
    m_signalled = false;
    pthread_mutex_unlock(&m_mutex.native);
    return 0;
}

void ThreadEvent::reset() {
    pthread_mutex_lock(&m_mutex.native);
    m_signalled = false;
    pthread_mutex_unlock(&m_mutex.native);
}
