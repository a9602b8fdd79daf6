#include "HeapLeakRoots.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "memory/GCHeap.h"

namespace fuzzheap {

void showHeapToLeakChecker() {
    static const void* registered[256];
    static size_t count = 0;
    for (const TXgc::GCHeap::RegionInfo& region : TXgc::GCHeap::instance()->regions()) {
        if (count == std::size(registered) ||
            std::find(registered, registered + count, region.base) != registered + count)
            continue;
        registered[count++] = region.base;
        __lsan_register_root_region(region.base, size_t(static_cast<const char*>(region.reserveTop) -
                                                        static_cast<const char*>(region.base)));
    }
}

}  // namespace fuzzheap
