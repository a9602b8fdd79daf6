// The platform allocator with the out-of-memory retry.
#pragma once

#include <cstddef>

namespace TXgc {

enum SystemMallocFlags : int {
    kSystemMallocZero = 1,
    kSystemMallocCanFail = 2,
};

// Never returns null unless kSystemMallocCanFail is given: the first failure
// asks the heap's listeners to free memory, a second one is the out-of-memory
// abort.
void* systemMalloc(size_t size, int flags = 0);
void systemFree(void* ptr);

// For the collector's hash tables: null for size 0, otherwise systemMalloc
// (allowed to fail when mayFail is set).
void* systemMallocForTable(size_t size, bool mayFail);

// No retry: a platform failure is the out-of-memory abort at once, unless
// mayFail is set (then null).
void* systemMallocOrAbort(size_t size, bool mayFail);

// For tests only: replaces the platform allocator (vmpiMalloc) that the
// functions above ask, so that tests can make it fail on demand. Null
// restores vmpiMalloc. The replacement must hand out memory that vmpiFree
// can release. Returns the allocator that was in place.
using SystemAllocatorFn = void* (*)(size_t size);
SystemAllocatorFn setSystemAllocatorForTesting(SystemAllocatorFn allocator);

}  // namespace TXgc
