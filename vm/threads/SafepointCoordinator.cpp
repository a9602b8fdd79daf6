#include "vm/threads/SafepointCoordinator.h"

#include <sched.h>
#include <unistd.h>

#include "memory/VMPI.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {

namespace {

int32_t onlineProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : int32_t(count);
}

// A status word that asked for a safepoint goes back to running; any other
// value (an interrupt of another kind) stays.
void withdrawSafepointRequest(SafepointRecord& record) {
    int32_t expected = kSafepointStatusRequested;
    record.status->compare_exchange_strong(expected, kSafepointStatusRunning);
}

// The requester's marks and hold, undone however the task ends.
class SafepointRequestHold {
public:
    SafepointRequestHold(MonitorLock& monitor, SafepointRecord*& requester)
        : m_monitor(monitor), m_requester(requester) {
        m_monitor.lock();
    }
    ~SafepointRequestHold() {
        forget();
        m_monitor.unlock();
    }
    void mark(SafepointRecord* self) {
        m_self = self;
        if (m_self != nullptr)
            m_self->atSafepoint.store(1);
        m_requester = m_self;
    }
    void forget() {
        if (m_self != nullptr)
            m_self->atSafepoint.store(0);
        m_requester = nullptr;
    }

private:
    MonitorLock& m_monitor;
    SafepointRecord*& m_requester;
    SafepointRecord* m_self = nullptr;
};

}  // namespace

SafepointCoordinator::SafepointCoordinator() : m_processorCount(onlineProcessorCount()) {}

void SafepointCoordinator::enter(SafepointRecord& record, std::atomic<int32_t>* status) {
    record.coordinator = this;
    record.thread = pthread_self();
    record.status = status != nullptr ? status : &record.ownStatus;
    record.previous = currentSafepointRecord();
    if (record.previous != nullptr)
        record.previous->atSafepoint.store(1);
    {
        MonitorHolder hold(m_monitor);
        record.next = m_records;
        m_records = &record;
        m_monitor.notifyAll();
    }
    setCurrentSafepointRecord(&record);
}

void SafepointCoordinator::leave(SafepointRecord& record) {
    {
        MonitorHolder hold(m_monitor);
        for (SafepointRecord** link = &m_records; *link != nullptr; link = &(*link)->next) {
            if (*link == &record) {
                *link = record.next;
                break;
            }
        }
        record.next = nullptr;
        withdrawSafepointRequest(record);
        m_monitor.notifyAll();
    }
    SafepointRecord* previous = record.previous;
    setCurrentSafepointRecord(previous);
    if (previous != nullptr) {
        MonitorLock& monitor = previous->coordinator->m_monitor;
        MonitorHolder hold(monitor);
        previous->atSafepoint.store(0);
        monitor.notifyAll();
    }
}

void SafepointCoordinator::requestSafepointTask(void (*task)(void*), void* argument) {
    SafepointRequestHold hold(m_monitor, m_requester);
    SafepointRecord* self = currentSafepointRecord();
    for (;;) {
        hold.mark(self);
        bool busy = false;
        for (SafepointRecord* record = m_records; record != nullptr && !busy; record = record->next) {
            if (record == self || record->atSafepoint.load() != 0)
                continue;
            int32_t expected = kSafepointStatusRunning;
            if (!record->status->compare_exchange_strong(expected, kSafepointStatusRequested))
                busy = expected != kSafepointStatusRequested;
        }
        if (!busy)
            break;
        // A busy thread gives no signal when it is done: look again soon.
        hold.forget();
        m_monitor.timedWait(1);
    }
    waitForSafepoints(self);
    if (self != nullptr)
        withdrawSafepointRequest(*self);
    task(argument);
}

void SafepointCoordinator::waitForSafepoints(SafepointRecord* self) {
    uint32_t checks = 0;
    for (SafepointRecord* record = m_records; record != nullptr; record = record->next) {
        while (record != self && record->atSafepoint.load() == 0) {
            if (m_processorCount == 1 || ++checks % 128 == 0)
                sched_yield();
        }
    }
}

bool SafepointCoordinator::parkIfRequested() {
    SafepointRecord* record = currentSafepointRecord();
    if (record == nullptr || record->atSafepoint.load() != 0 ||
        record->status->load() != kSafepointStatusRequested)
        return false;
    record->coordinator->park(*record);
    return true;
}

void SafepointCoordinator::park(SafepointRecord& record) {
    vmpiCallWithRegistersSpilled(parkWithRegistersSpilled, &record);
}

void SafepointCoordinator::parkWithRegistersSpilled(void* stackPointer, void* argument) {
    SafepointRecord& record = *static_cast<SafepointRecord*>(argument);
    record.stackPointer = stackPointer;
    record.atSafepoint.store(1);
    // The requester holds the monitor until its task has run.
    record.coordinator->leaveSafeRegion(record);
}

void SafepointCoordinator::leaveSafeRegion(SafepointRecord& record) {
    pthread_mutex_lock(m_monitor.mutex());
    // No task runs now: a request still pending looks at this thread again.
    withdrawSafepointRequest(record);
    record.atSafepoint.store(0);
    m_monitor.notifyAll();
    pthread_mutex_unlock(m_monitor.mutex());
}

}  // namespace Nerith
