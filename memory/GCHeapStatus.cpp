// Memory pressure: the hard and soft limits, the free-memory signal, the
// memory status and its listeners.
#include <cstdint>

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"

namespace TXgc {

void GCHeap::checkForLimits() {
    if (m_status.load() == memoryStatusAbort || m_notificationBeingSent)
        return;
    const size_t heap = heapPagesLocked();
    const size_t soft = m_settings.heapSoftLimit;
    const size_t hard = m_settings.heapLimit;
    size_t excess = 0;
    if (soft != 0 && heap > soft)
        excess = heap - soft;
    else if (heap > hard)
        excess = heap - hard + hard / 10;  // aim a tenth below the limit
    if (excess == 0)
        return;
    sendFreeMemorySignal(excess);
    if (hardLimitExceeded(0))
        abortLocked();
    // The soft-limit trace line ("*** Alloc exceeded softlimit ...") goes to
    // a trace operation that prints nothing in this system.
    if (soft != 0 && m_status.load() == memoryStatusNormal && softLimitExceeded(0) &&
        !m_notificationBeingSent)
        statusChangeNotify(memoryStatusSoftLimit);
}

void GCHeap::sendFreeMemorySignal(size_t pages) {
    if (m_notificationBeingSent || m_status.load() != memoryStatusNormal || !m_notificationsEnabled)
        return;
    m_notificationBeingSent = true;
    const size_t heapAtStart = heapPagesLocked();
    {
        // Each signal asks the listeners in turn, starting after the one
        // that satisfied the previous signal.
        SafeList<MemoryStatusListener>::Walk walk(m_listeners, true);
        while (MemoryStatusListener* listener = walk.next()) {
            unlock();
            listener->memoryStatusChange(memoryStatusFreeRequest, memoryStatusFreeRequest);
            decommit();
            lock();
            const size_t heap = heapPagesLocked();
            if (heap < heapAtStart && heapAtStart - heap > pages)
                break;
        }
        walk.storeResumePosition();
    }
    m_notificationBeingSent = false;
}

void GCHeap::signalFreeMemory(intptr_t bytes) {
    const size_t pages = bytes < 0 ? SIZE_MAX : size_t(bytes) >> kPageShift;
    lock();
    sendFreeMemorySignal(pages);
    unlock();
}

void GCHeap::reclaimMemory(intptr_t bytes) {
    signalFreeMemory(bytes);
    decommit();
}

bool GCHeap::signalSystemAllocFailure(size_t pages) {
    lock();
    const bool alreadySending = m_notificationBeingSent;
    if (!alreadySending)
        sendFreeMemorySignal(pages);
    unlock();
    return !alreadySending;
}

void GCHeap::checkForStatusReturnToNormal() {
    const size_t soft = m_settings.heapSoftLimit;
    // The trace line ("### Alloc dropped below softlimit ...") prints nothing in this system.
    if (m_status.load() == memoryStatusSoftLimit && soft != 0 && heapPagesLocked() <= soft)
        statusChangeNotify(memoryStatusNormal);
}

void GCHeap::statusChangeNotify(MemoryStatus to) {
    statusChangeNotify(m_status.load(), to);
}

void GCHeap::statusChangeNotify(MemoryStatus from, MemoryStatus to) {
    if ((m_notificationBeingSent && m_status.load() == to) || !m_notificationsEnabled)
        return;
    m_status.store(to);
    m_notificationBeingSent = true;
    {
        SafeList<MemoryStatusListener>::Walk walk(m_listeners, false);
        while (MemoryStatusListener* listener = walk.next()) {
            unlock();
            listener->memoryStatusChange(from, to);
            lock();
        }
    }
    m_notificationBeingSent = false;
    checkForStatusReturnToNormal();
}

bool GCHeap::isInAbortState() {
    GCHeap* heap = instance();
    if (heap == nullptr)
        return true;
    if (heap->m_status.load() != memoryStatusAbort)
        return false;
    HeapEntryFrame* frame = heap->currentFrame();
    return frame == nullptr || frame->isSuspended();
}

}  // namespace TXgc
