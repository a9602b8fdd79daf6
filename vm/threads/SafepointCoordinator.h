// Safepoints of the VM's threads: one thread runs a task while every other
// registered thread stands at a safe point.
//
// A thread takes part by entering a record (SafepointScope); the record
// names the thread's status word (0 running, 3 safepoint requested, any
// other value busy: the requester waits until it changes). A thread stands
// at its safe point while it parks on a request (parkIfRequested, or the
// core's interrupt check), while it blocks in a safe region (SafeRegion.h),
// or while a record it entered later is current. The requester holds the
// coordinator's monitor for the whole request, so parked threads go on only
// once the task has run.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <utility>

#include "vm/threads/MonitorLock.h"

namespace Nerith {

class SafepointCoordinator;

enum SafepointStatus : int32_t {
    kSafepointStatusRunning = 0,
    kSafepointStatusRequested = 3,
};

// One per thread and coordinator it takes part in; lives on the thread's
// stack while the thread is inside safepoint-aware code.
struct SafepointRecord {
    SafepointRecord() = default;
    SafepointRecord(const SafepointRecord&) = delete;
    SafepointRecord& operator=(const SafepointRecord&) = delete;

    std::atomic<int32_t> atSafepoint{0};
    std::atomic<int32_t>* status = nullptr;
    // The thread's current record before this one was entered.
    SafepointRecord* previous = nullptr;
    // The coordinator's list.
    SafepointRecord* next = nullptr;
    pthread_t thread{};
    SafepointCoordinator* coordinator = nullptr;
    // Where a conservative scan of the parked thread's stack would start.
    void* stackPointer = nullptr;
    // The status word of a thread that names none of its own.
    std::atomic<int32_t> ownStatus{kSafepointStatusRunning};
};

class SafepointCoordinator {
public:
    SafepointCoordinator();
    SafepointCoordinator(const SafepointCoordinator&) = delete;
    SafepointCoordinator& operator=(const SafepointCoordinator&) = delete;

    // The calling thread's record enters the list and becomes the thread's
    // current record; a record that was current stands at its safe point
    // until this one leaves. Without a status word the record's own serves.
    void enter(SafepointRecord& record, std::atomic<int32_t>* status = nullptr);
    // The record leaves the list; the one before it is current again.
    void leave(SafepointRecord& record);

    // Runs task() on the calling thread once every other registered thread
    // stands at its safe point.
    template <class Task>
    void requestSafepointTask(Task&& task) {
        requestSafepointTask([](void* argument) { (*static_cast<std::remove_reference_t<Task>*>(argument))(); },
                             &task);
    }
    void requestSafepointTask(void (*task)(void*), void* argument);

    // The calling thread's safe point: when its current record's status
    // word asks for a safepoint, the thread parks until the task has run.
    // Answers whether it parked.
    static bool parkIfRequested();

    // The way out of a safe region (SafeRegion.cpp): under the monitor, so
    // never while a safepoint task runs.
    void leaveSafeRegion(SafepointRecord& record);

    int32_t processorCount() const { return m_processorCount; }

private:
    void waitForSafepoints(SafepointRecord* self);
    void park(SafepointRecord& record);
    static void parkWithRegistersSpilled(void* stackPointer, void* record);

    SafepointRecord* m_records = nullptr;
    MonitorLock m_monitor;
    SafepointRecord* m_requester = nullptr;
    int32_t m_processorCount;
};

// A record entered for a scope; it leaves on every way out of the scope
// (an exception included), so no request ever waits for a thread that has
// gone.
class SafepointScope {
public:
    explicit SafepointScope(SafepointCoordinator& coordinator, std::atomic<int32_t>* status = nullptr) {
        coordinator.enter(m_record, status);
    }
    ~SafepointScope() { leave(); }
    SafepointScope(const SafepointScope&) = delete;
    SafepointScope& operator=(const SafepointScope&) = delete;

    // Leaves before the end of the scope.
    void leave() {
        if (m_entered) {
            m_entered = false;
            m_record.coordinator->leave(m_record);
        }
    }
    SafepointRecord& record() { return m_record; }

private:
    SafepointRecord m_record;
    bool m_entered = true;
};

}  // namespace Nerith
