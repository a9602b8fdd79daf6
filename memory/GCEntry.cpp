// Entering and leaving a collector, releasing it while blocking, and the
// collector's answer to memory pressure.
#include <atomic>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/GCStackMemory.h"
#include "memory/HeapEntryFrame.h"

namespace TXgc {

namespace {

HeapEntryFrame* currentFrame() {
    GCHeap* heap = GCHeap::instance();
    return heap != nullptr ? heap->currentFrame() : nullptr;
}

void setCurrentGC(GC* gc) {
    if (HeapEntryFrame* frame = currentFrame())
        frame->setCurrentGC(gc);
}

}  // namespace

// The owner fields are read by other threads (is the collector mine?) while
// the owner writes them; atomic access keeps those reads well defined.
bool GC::isOwnedByCurrentThread() const {
    auto& hasOwner = const_cast<bool&>(m_hasOwner);
    auto& owner = const_cast<vmpi_thread_t&>(m_owner);
    return std::atomic_ref<bool>(hasOwner).load(std::memory_order_acquire) &&
           pthread_equal(std::atomic_ref<vmpi_thread_t>(owner).load(std::memory_order_relaxed),
                         pthread_self());
}

bool GC::enter(GCEntryGuard* guard, bool doCollectionWork, bool tryOnly) {
    if (!vmpiSpinLockTryAcquire(&m_entryLock)) {
        // A try-only entry fails on a busy collector, even one this thread owns.
        if (tryOnly)
            return false;
        if (!isOwnedByCurrentThread())
            vmpiSpinLockAcquire(&m_entryLock);
    }
    setCurrentGC(this);
    if (m_entryCount++ > 0)
        return true;

    m_currentGuard = guard;
    std::atomic_ref<vmpi_thread_t>(m_owner).store(pthread_self(), std::memory_order_relaxed);
    std::atomic_ref<bool>(m_hasOwner).store(true, std::memory_order_release);
    if (doCollectionWork)
        runPendingWork();
    return true;
}

void GC::leave(bool doCollectionWork, GC* previousGC) {
    if (m_entryCount == 1 && doCollectionWork)
        runPendingWork();
    setCurrentGC(previousGC);
    if (--m_entryCount > 0)
        return;

    m_lowestStackPosition = 0;
    m_currentGuard = nullptr;
    std::atomic_ref<bool>(m_hasOwner).store(false, std::memory_order_release);
    vmpiSpinLockRelease(&m_entryLock);
}

void GC::runPendingWork() {
    if (m_destroying)
        return;
    if (m_policy.fullCollectionQueued()) {
        collect(false, true);
    } else {
        m_zct.reap(false);
    }
}

// ---- Releasing the collector while blocking ----

namespace {

struct ReleasedCall {
    GC* gc;
    void (*fn)(void*);
    void* arg;
};

}  // namespace

void GC::callWithGCReleased(void (*fn)(void*), void* arg) {
    ReleasedCall call{this, fn, arg};
    // Everything above the spill point (the spilled registers included)
    // stays a root and pins counted objects while another thread may use
    // the collector.
    vmpiCallWithRegistersSpilled(
        [](void* stackPointer, void* context) {
            const ReleasedCall& call = *static_cast<const ReleasedCall*>(context);
            GC* gc = call.gc;
            GCStackRangeRoot* root = gc->m_stackMemory.addReleasedStack(
                stackPointer, gc->currentThreadStackBase() - uintptr_t(stackPointer));
            HeapEntryFrame* frame = currentFrame();

            // Re-entering also runs when fn leaves by an exception.
            struct Reenter {
                GC* gc;
                GCEntryGuard* guard;
                GC* current;
                GCStackRangeRoot* root;
                ~Reenter() {
                    gc->enter(guard, false, false);
                    setCurrentGC(current);
                    gc->m_stackMemory.removeReleasedStack(root);
                    // An out-of-memory abort while released could not release
                    // the collector on the guard's behalf: do it now.
                    if (guard != nullptr && !guard->entered()) {
                        while (gc->isOwnedByCurrentThread())
                            gc->leave(false, guard->previousGC());
                    }
                }
            } reenter{gc, gc->m_currentGuard, frame != nullptr ? frame->currentGC() : gc, root};

            gc->leave(false, reenter.current);
            call.fn(call.arg);
        },
        &call);
}

// ---- Memory pressure ----

void GC::memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) {
    (void)oldStatus;
    if (newStatus != memoryStatusFreeRequest)
        return;
    if (isOwnedByCurrentThread()) {
        collect(true, true);
        return;
    }
    // Busy on another thread: that thread's collector is not ours to use.
    GCEntryGuard guard(this, true);
    if (guard.entered())
        collect(false, true);
}

// ---- GCEntryGuard ----

GCEntryGuard::GCEntryGuard(GC* gc, bool tryOnly) {
    if (gc == nullptr)
        return;
    HeapEntryFrame* frame = currentFrame();
    GC* previous = frame != nullptr ? frame->currentGC() : nullptr;
    if (previous == gc)
        return;
    // Recorded before entering: an abort during the entry's pending work
    // must find the collector to release.
    m_gc = gc;
    m_previousGC = previous;
    if (!gc->enter(this, true, tryOnly))
        m_gc = nullptr;
}

GCEntryGuard::~GCEntryGuard() noexcept(false) {
    if (m_gc != nullptr)
        m_gc->leave(true, m_previousGC);
}

void GCEntryGuard::unwind() {
    GC* gc = m_gc;
    if (gc == nullptr)
        return;
    m_gc = nullptr;
    // A collector this thread released (callWithGCReleased) may be in use
    // by another thread: the released call releases it when it unwinds.
    if (!gc->isOwnedByCurrentThread())
        return;
    gc->m_policy.abandonPhase();
    gc->m_zct.abandon();
    gc->abandonCollection();
    while (gc->isOwnedByCurrentThread())
        gc->leave(false, m_previousGC);
}

}  // namespace TXgc
