// A recursive mutex with its condition, embedded in the objects it guards
// (named VM threads, the safepoint coordinator).
//
// Locking is safepoint-aware: a thread that takes part in safepoints and
// finds the mutex busy blocks inside a safe region, so that a safepoint
// requested meanwhile is not held up by it. The waits block the same way.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace Nerith {

class MonitorLock {
public:
    // Throws std::system_error when the mutex cannot be made recursive: a
    // plain mutex would deadlock on the first re-entry.
    MonitorLock();
    ~MonitorLock();
    MonitorLock(const MonitorLock&) = delete;
    MonitorLock& operator=(const MonitorLock&) = delete;

    void lock();
    void unlock();
    // With the monitor held once.
    void wait();
    // Waits at most `millis` milliseconds; true when the wait timed out.
    bool timedWait(int32_t millis);
    void notify();
    void notifyAll();

    // Threads inside wait or timedWait.
    int32_t waiterCount() const { return m_waiterCount.load(); }
    pthread_mutex_t* mutex() { return &m_mutex; }

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_condition;
    std::atomic<int32_t> m_waiterCount{0};
};

// Holds a monitor for a scope.
class MonitorHolder {
public:
    explicit MonitorHolder(MonitorLock& monitor) : m_monitor(monitor) { m_monitor.lock(); }
    ~MonitorHolder() { m_monitor.unlock(); }
    MonitorHolder(const MonitorHolder&) = delete;
    MonitorHolder& operator=(const MonitorHolder&) = delete;

private:
    MonitorLock& m_monitor;
};

}  // namespace Nerith
