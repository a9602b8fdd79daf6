#include "memory/SystemMalloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/VMPI.h"

namespace TXgc {
namespace {

std::atomic<SystemAllocatorFn> g_allocator{&vmpiMalloc};

void* platformAlloc(size_t size) {
    return g_allocator.load(std::memory_order_acquire)(size);
}

// The abort goes through the heap, which unwinds the thread to its entry
// frame. Without a heap there is nothing to unwind to.
[[noreturn]] void outOfMemory() {
    if (GCHeap* heap = GCHeap::instance())
        heap->abortOutOfMemory();
    fputs("error: out of memory\n", stderr);
    std::abort();
}

}  // namespace

void* systemMalloc(size_t size, int flags) {
    void* p = platformAlloc(size);
    if (p == nullptr) {
        if (flags & kSystemMallocCanFail)
            return nullptr;
        // One free-memory signal per request: if the listeners could not
        // make room, asking again will not find any either.
        GCHeap* heap = GCHeap::instance();
        if (heap == nullptr || !heap->signalSystemAllocFailure(size / kPageSize + 1))
            outOfMemory();
        p = platformAlloc(size);
        if (p == nullptr)
            outOfMemory();
    }
    if (flags & kSystemMallocZero)
        memset(p, 0, size);
    return p;
}

void systemFree(void* ptr) {
    vmpiFree(ptr);
}

void* systemMallocForTable(size_t size, bool mayFail) {
    if (size == 0)
        return nullptr;
    return systemMalloc(size, mayFail ? kSystemMallocCanFail : 0);
}

void* systemMallocOrAbort(size_t size, bool mayFail) {
    void* p = platformAlloc(size);
    if (p == nullptr && !mayFail)
        outOfMemory();
    return p;
}

SystemAllocatorFn setSystemAllocatorForTesting(SystemAllocatorFn allocator) {
    return g_allocator.exchange(allocator != nullptr ? allocator : &vmpiMalloc);
}

}  // namespace TXgc
