#include "memory/MemoryProfilerHooks.h"

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"

namespace TXgc {
namespace {

// A handful of collectors exist at most, so the attachments are a small table
// keyed by collector rather than a field the page heap would need to know.
struct Attachment {
    const GC* gc;
    MemoryProfiler* profiler;
};
constexpr int kMaxAttachments = 16;
Attachment g_attachments[kMaxAttachments];
vmpi_spin_lock_t g_attachmentLock;

const GC* currentCollector() {
    GCHeap* heap = GCHeap::instance();
    if (heap == nullptr)
        return nullptr;
    HeapEntryFrame* frame = heap->currentFrame();
    return frame != nullptr ? frame->currentGC() : nullptr;
}

}  // namespace

namespace MemoryProfilerHooks {

MemoryProfiler* currentProfiler() {
    const GC* gc = currentCollector();
    if (gc == nullptr)
        return nullptr;
    VmpiSpinLockHolder hold(&g_attachmentLock);
    for (const Attachment& a : g_attachments)
        if (a.gc == gc)
            return a.profiler;
    return nullptr;
}

void attachProfiler(MemoryProfiler* profiler) {
    const GC* gc = currentCollector();
    if (gc == nullptr)
        return;
    VmpiSpinLockHolder hold(&g_attachmentLock);
    Attachment* existing = nullptr;
    Attachment* empty = nullptr;
    for (Attachment& a : g_attachments) {
        if (a.gc == gc)
            existing = &a;
        if (a.gc == nullptr && empty == nullptr)
            empty = &a;
    }
    if (profiler == nullptr) {
        if (existing)
            *existing = Attachment{nullptr, nullptr};
    } else if (existing == nullptr && empty != nullptr) {
        *empty = Attachment{gc, profiler};
    }
}

void recordAllocation(const void* address, size_t size) {
    if (MemoryProfiler* profiler = currentProfiler())
        profiler->recordAllocation(address, size);
}

void recordDeallocation(const void* address, size_t size) {
    if (MemoryProfiler* profiler = currentProfiler())
        profiler->recordDeallocation(address, size);
}

void recordObjectType(const void* address, uintptr_t type) {
    GCHeap* heap = GCHeap::instance();
    if (heap == nullptr || !heap->profilingEnabled())
        return;
    if (MemoryProfiler* profiler = currentProfiler())
        profiler->recordObjectType(address, type);
}

}  // namespace MemoryProfilerHooks
}  // namespace TXgc
