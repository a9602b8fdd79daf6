// ThreadEvent: an auto-reset event that threads wait on. A signal wakes one
// waiter, and a wait that sees the signal clears it.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/ioskit/TimedCondition.h"

class TSafeThread;

class ThreadEvent {
public:
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    // The owner is the thread the event belongs to; waits do not use it.
    explicit ThreadEvent(TSafeThread* owner);
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    void signal();
    // Waits up to `milliseconds` (kWaitForever: without limit) for a signal;
    // answers 0 when signalled (the signal is then cleared), 1 on time-out.
    int wait(uint32_t milliseconds);
    void reset();

    TSafeThread* owner() const { return m_owner; }

private:
    // Destroyed after the condition, which is bound to it.
    struct Mutex {
        pthread_mutex_t native = PTHREAD_MUTEX_INITIALIZER;
        ~Mutex() { pthread_mutex_destroy(&native); }
    };

    TSafeThread* m_owner;
    Mutex m_mutex;
    ioskit::TimedCondition m_condition{&m_mutex.native};
    bool m_signalled = false;
};
