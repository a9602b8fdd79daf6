// Entry into the engine from outside (platform callbacks, timers, threads).
#pragma once

#include <utility>

#include "memory/GCHeap.h"

namespace TXgc {

// Base of everything that an out-of-memory abort must undo on the thread
// before control returns to the entry frame (collector entry guards, the
// player's recursive locks). Constructing one links it into the current
// frame's list; destroying it unlinks it.
class AbortUnwindObject {
public:
    AbortUnwindObject();
    // Derived destructors may run collection work that aborts: the abort
    // must be able to leave through them.
    virtual ~AbortUnwindObject() noexcept(false);
    virtual void unwind() = 0;

    AbortUnwindObject(const AbortUnwindObject&) = delete;
    AbortUnwindObject& operator=(const AbortUnwindObject&) = delete;

protected:
    // For objects that must be undone only while they hold something (the
    // engine's recursive locks): made unlinked, then linked and unlinked
    // around each hold.
    struct LinkLater {};
    explicit AbortUnwindObject(LinkLater) {}
    // Links into the calling thread's entry frame; false when it has none.
    bool linkIntoCurrentFrame();
    void unlinkFromFrame();

private:
    friend class HeapEntryFrame;
    friend class GCHeap;
    AbortUnwindObject* m_prev = nullptr;
    AbortUnwindObject* m_next = nullptr;
    HeapEntryFrame* m_frame = nullptr;
};

// The per-thread entry record. A frame made while an active frame exists on
// the thread stays inert (nothing linked, nothing counted).
class HeapEntryFrame {
public:
    HeapEntryFrame();
    ~HeapEntryFrame();
    HeapEntryFrame(const HeapEntryFrame&) = delete;
    HeapEntryFrame& operator=(const HeapEntryFrame&) = delete;

    bool isActive() const { return m_heap != nullptr; }
    GC* currentGC() const { return m_gc; }
    void setCurrentGC(GC* gc) { m_gc = gc; }
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended) { m_suspended = suspended; }
    HeapEntryFrame* previous() const { return m_previous; }

private:
    friend class GCHeap;
    friend class AbortUnwindObject;
    GCHeap* m_heap = nullptr;
    GC* m_gc = nullptr;
    AbortUnwindObject* m_unwindHead = nullptr;
    HeapEntryFrame* m_previous = nullptr;
    bool m_suspended = false;
};

// The entry pattern of every entry point: refuse when the heap is in its
// abort state, otherwise run `work` inside a HeapEntryFrame. An out-of-memory
// abort thrown inside unwinds to here. Returns false when the entry was
// refused or the work was aborted.
template <class Work>
bool runInHeapEntryFrame(Work&& work) {
    vmpiSpinLockAcquire(GCHeap::entryLock());
    if (GCHeap::isInAbortState()) {
        vmpiSpinLockRelease(GCHeap::entryLock());
        return false;
    }
    HeapEntryFrame frame;
    vmpiSpinLockRelease(GCHeap::entryLock());
    if (!frame.isActive()) {
        // Nested entry: the outer frame catches aborts.
        std::forward<Work>(work)();
        return true;
    }
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const HeapAbort&) {
        return false;
    }
}

}  // namespace TXgc
