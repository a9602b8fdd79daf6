#include "memory/HeapEntryFrame.h"

namespace TXgc {

AbortUnwindObject::AbortUnwindObject() {
    linkIntoCurrentFrame();
}

AbortUnwindObject::~AbortUnwindObject() noexcept(false) {
    GCHeap::unlinkUnwindObject(this);
}

bool AbortUnwindObject::linkIntoCurrentFrame() {
    GCHeap* heap = GCHeap::instance();
    HeapEntryFrame* frame = heap != nullptr ? heap->currentFrame() : nullptr;
    if (frame == nullptr)
        return false;
    m_frame = frame;
    m_next = frame->m_unwindHead;
    if (m_next != nullptr)
        m_next->m_prev = this;
    frame->m_unwindHead = this;
    return true;
}

void AbortUnwindObject::unlinkFromFrame() {
    GCHeap::unlinkUnwindObject(this);
}

HeapEntryFrame::HeapEntryFrame() {
    GCHeap* heap = GCHeap::instance();
    if (heap == nullptr)
        return;
    m_previous = heap->currentFrame();
    // Inside an active frame the outer one catches aborts: stay inert.
    if (m_previous != nullptr && !m_previous->isSuspended())
        return;
    m_gc = m_previous != nullptr ? m_previous->m_gc : nullptr;
    m_heap = heap;
    ++heap->m_entryCount;
    vmpiSetThreadLocal(heap->m_frameKey, this);
}

HeapEntryFrame::~HeapEntryFrame() {
    GCHeap* heap = m_heap;
    if (heap == nullptr)
        return;
    heap->lock();
    if (heap->m_status.load() == memoryStatusAbort && !heap->m_abortNotified) {
        heap->m_abortNotified = true;
        heap->statusChangeNotify(heap->m_statusBeforeAbort, memoryStatusAbort);
    }
    heap->unlock();

    vmpiSpinLockAcquire(GCHeap::entryLock());
    vmpiSetThreadLocal(heap->m_frameKey, m_previous);
    --heap->m_entryCount;
    // The last frame to leave an aborted heap takes it down.
    if (heap->m_status.load() == memoryStatusAbort && heap->m_entryCount == 0 && heap->m_abortNotified &&
        heap->m_destroyDeferred == 0)
        heap->destroyInstance();
    vmpiSpinLockRelease(GCHeap::entryLock());
}

}  // namespace TXgc
