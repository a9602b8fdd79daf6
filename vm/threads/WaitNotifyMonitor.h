// The wait-and-notify monitor beneath the script library's Mutex and
// Condition: a mutex, a condition and a first-in-first-out queue of the
// threads waiting on it. Every block happens in a safe region (SafeRegion.h),
// so that a safepoint requested by another thread is not held up by one
// that waits here.
//
// A waiter enters the queue (holding the monitor's mutex from then on, but
// while it sleeps), makes single waits in a loop on its own condition, and
// leaves the queue. A wait ends early when the waiter's isolate is told to
// stop or its core has an interrupt pending; handOverInterruption then
// delivers it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace Nerith {

class Isolate;

// On the waiting thread's stack.
struct WaitRecord {
    explicit WaitRecord(Isolate* isolate) : isolate(isolate) {}

    WaitRecord* next = nullptr;
    Isolate* isolate;
    bool interrupted = false;
    bool timedOut = false;
};

class WaitNotifyMonitor {
public:
    WaitNotifyMonitor();
    ~WaitNotifyMonitor();
    WaitNotifyMonitor(const WaitNotifyMonitor&) = delete;
    WaitNotifyMonitor& operator=(const WaitNotifyMonitor&) = delete;

    // Takes the monitor's mutex (after linking the isolate to the monitor)
    // and appends the record.
    void enqueue(WaitRecord& record);
    // Unlinks the record and releases the mutex.
    void dequeue(WaitRecord& record);
    // One wait, with the record queued: `millis` -1 waits without limit.
    // Sets the record's interrupted and timed-out flags.
    void waitWithLimit(WaitRecord& record, int32_t millis);
    void notify();
    void notifyAll();

    // With the mutex held (between enqueue and dequeue).
    bool isFirst(const WaitRecord& record) const { return m_head == &record; }
    bool hasWaiters() const { return m_head != nullptr; }
    int32_t sleeperCount() const { return m_sleepers.load(); }
    pthread_mutex_t* mutex() { return &m_mutex; }

private:
    void wake(bool all);

    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
    std::atomic<int32_t> m_sleepers{0};
    WaitRecord* m_head = nullptr;
    WaitRecord* m_tail = nullptr;
};

// Delivers the interruption that ended a wait: the core's pending interrupt
// (cleared, then raised through the core, which throws out of the script),
// else the isolate's own handling.
void handOverInterruption(Isolate* isolate);

}  // namespace Nerith
