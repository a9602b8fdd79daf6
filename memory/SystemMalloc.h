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

}  // namespace TXgc
