// The out-of-memory abort: the heap enters its final abort status, the
// thread's AbortUnwindObjects are undone and control returns to the thread's
// entry frame as a HeapAbort exception.
#include <cstdlib>

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"

namespace TXgc {

void GCHeap::abortOutOfMemory() {
    lock();
    abortLocked();
}

void GCHeap::abortObjectTooLarge() {
    lock();
    abortObjectTooLargeLocked();
}

void GCHeap::abortInconsistentState(const char* text) {
    lock();
    abortInconsistentLocked(text);
}

void GCHeap::abortObjectTooLargeLocked() {
    log("Implementation limit exceeded: attempting to allocate too-large object\n");
    abortLocked();
}

void GCHeap::abortInconsistentLocked(const char* text) {
    log("Inconsistent heap state: %s\n", text);
    abortLocked();
}

void GCHeap::abortForListAdd(SafeListBase::AddResult result) {
    if (result == SafeListBase::AddResult::tooLarge)
        abortObjectTooLargeLocked();
    abortLocked();
}

void GCHeap::abortLocked() {
    // Listeners hear of the abort when the entry frame is left, with the
    // status that was in force before it.
    if (m_status.load() != memoryStatusAbort)
        m_statusBeforeAbort = m_status.load();
    m_status.store(memoryStatusAbort);
    m_notificationsEnabled = true;
    // A notification that the abort interrupts never finishes.
    m_notificationBeingSent = false;
    log("error: out of memory\n");
    unlock();
    if (m_settings.oomExitCode != 0)
        std::exit(m_settings.oomExitCode);
    HeapEntryFrame* frame = currentFrame();
    if (frame == nullptr)
        std::abort();
    while (AbortUnwindObject* head = frame->m_unwindHead) {
        head->unwind();
        // Objects usually unlink themselves; one that does not is dropped
        // here so that the walk always ends.
        if (frame->m_unwindHead == head)
            unlinkUnwindObject(head);
    }
    throw HeapAbort{};
}

void GCHeap::unlinkUnwindObject(AbortUnwindObject* object) {
    HeapEntryFrame* frame = object->m_frame;
    if (frame == nullptr)
        return;
    if (object->m_prev != nullptr)
        object->m_prev->m_next = object->m_next;
    else
        frame->m_unwindHead = object->m_next;
    if (object->m_next != nullptr)
        object->m_next->m_prev = object->m_prev;
    object->m_prev = object->m_next = nullptr;
    object->m_frame = nullptr;
}

}  // namespace TXgc
