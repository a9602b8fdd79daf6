// FixedAllocHeap: the process-wide set of 41 fixed-size allocators over pages
// of the GCHeap, plus page-granular large blocks, for memory the collector
// does not manage.
//
// PUBLIC CONTRACT (the page heap constructs one inside itself; the collector
// and the VM's containers allocate from it). The private section is the
// fixed-size allocator's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "memory/FixedAlloc.h"
#include "memory/SizeClasses.h"
#include "memory/VMPI.h"

namespace TXgc {

class GCHeap;

enum FixedAllocFlags : int {
    kFixedAllocZero = 1,
    kFixedAllocCanFail = 2,
};

class FixedAllocHeap {
public:
    static constexpr size_t kMaxItemSize = 2032;

    explicit FixedAllocHeap(GCHeap* heap);  // publishes itself as the process instance
    ~FixedAllocHeap();                      // releases every block, clears the process instance
    static FixedAllocHeap* instance();

    void* alloc(size_t size, int flags = 0);
    void free(void* item);  // null is ignored

    void* allocLarge(size_t size, int flags);
    void freeLarge(void* item);
    size_t largeAllocSize(const void* item);  // whole pages, in bytes

    struct BlockExtent {
        void* start;
        size_t size;
    };
    // The item or large block that holds `address`.
    bool findBlockOf(const void* address, BlockExtent& out);

    // Set by code that allocates an object which will register itself as a
    // root, so the root's constructor can find its extent cheaply.
    struct RootCache {
        vmpi_spin_lock_t lock;
        const void* address = nullptr;
        size_t size = 0;
    };
    RootCache rootCache;

    size_t bytesInUse();
    size_t totalPages();
    // Usable size of an item (its class size) or of a large block.
    size_t usableSize(const void* item);

private:
    static_assert(kMaxItemSize == kLargestFixedSize);
    using Classes = std::array<FixedAllocSafe, kFixedSizeClassCount>;

    template <size_t... I>
    static Classes makeClasses(GCHeap* heap, std::index_sequence<I...>) {
        return {{FixedAllocSafe(kFixedSizeClasses[I], heap, true)...}};
    }
    FixedAllocSafe* classOfItem(const void* item);
    bool findLargeBlock(const void* address, BlockExtent& out);

    GCHeap* m_heap;
    Classes m_classes;
    vmpi_spin_lock_t m_largeLock;
    size_t m_largePages = 0;  // pages held by large blocks
};

// fixedAlloc / fixedFree on the process instance.
void* fixedAlloc(size_t size, int flags = 0);
void fixedFree(void* item);

}  // namespace TXgc
