// A condition variable bound to one mutex, whose timed waits read the
// installed clock. Every timed condition of the process is known to ioskit,
// so that a virtual clock that moves can wake the waiters whose deadline it
// passed.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace ioskit {

class TimedCondition {
public:
    // The mutex is the one every wait holds; it must outlive the condition.
    explicit TimedCondition(pthread_mutex_t* mutex);
    ~TimedCondition();
    TimedCondition(const TimedCondition&) = delete;
    TimedCondition& operator=(const TimedCondition&) = delete;

    void signal();
    void broadcast();
    // With the mutex held: waits for a signal without limit.
    void wait();
    // With the mutex held: waits for a signal or until the installed clock's
    // monotonic time reaches the deadline; true when it has.
    bool waitUntil(uint64_t deadlineMicroseconds);

    pthread_cond_t* native() { return &m_condition; }
    pthread_mutex_t* mutex() const { return m_mutex; }

    // Broadcasts every timed condition of the process, each under its own
    // mutex (the virtual clock calls it after its time moved). Must not be
    // called while holding the mutex of a timed condition.
    static void wakeEveryWaiter();

private:
    pthread_cond_t m_condition;
    pthread_mutex_t* m_mutex;
    TimedCondition* m_previous = nullptr;
    TimedCondition* m_next = nullptr;
    uint64_t m_wakeRound = 0;
};

}  // namespace ioskit
