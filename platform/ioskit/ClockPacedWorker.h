// ClockPacedWorker: the thread of an audio queue without a device, which
// does each piece of work (play a buffer, capture one) once the installed
// clock has passed the piece's end. It owns the thread's start and stop,
// the lock and the wake-up condition the clock's moves reach, and the
// "settled" handshake: on a clock that stands still until moved, a test
// waits until the thread has done everything due at the clock's time.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/ioskit/TimedCondition.h"

namespace ioskit {

class Clock;

class ClockPacedWorker {
public:
    ClockPacedWorker(const ClockPacedWorker&) = delete;
    ClockPacedWorker& operator=(const ClockPacedWorker&) = delete;

protected:
    ClockPacedWorker() = default;
    // The subclass stops the thread in its own destructor: its run() reads
    // the subclass.
    virtual ~ClockPacedWorker();

    // The thread's body, entered without the lock.
    virtual void run() = 0;
    // Under the lock: settled also needs this (a pending wake-up, say).
    virtual bool mayCountAsSettled() const { return true; }

    // Starts the thread unless one runs; false when none could start.
    bool startWorker();
    // Asks the thread to stop, wakes it and waits for its end; at once when
    // none runs.
    void stopWorker();
    // On a clock that stands still until moved: blocks until the thread
    // waits, having done everything due at the clock's current time (or
    // ends). On a clock that runs by itself: returns at once, as the time
    // to catch up with would keep moving.
    void settleWorker();
    // On the thread, with the lock held: the thread has done what is due
    // at `now`, and waits until the clock reaches `deadline` (0: until
    // woken) or it is woken.
    void waitAt(Clock& clock, uint64_t now, uint64_t deadline);
    bool hasWorker();
    bool isWorkerThread();

    pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    TimedCondition m_wake{&m_lock};
    // Guarded by the lock.
    bool m_stopRequested = false;

private:
    static void* threadMain(void* worker);

    pthread_cond_t m_settled = PTHREAD_COND_INITIALIZER;
    pthread_t m_thread{};
    bool m_hasThread = false;
    bool m_waiting = false;
    uint64_t m_waitingSince = 0;
};

}  // namespace ioskit
