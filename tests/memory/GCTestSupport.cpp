#include "tests/memory/GCTestSupport.h"

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"

namespace TXgc::testing {

bool runWithGCBody(const CollectorSettings& settings, void (*body)(void* context, GC& gc), void* context) {
    return runInHeapEntryFrame([&] {
        GC* gc = new GC(GCHeap::instance(), settings);
        {
            GCEntryGuard guard(gc, false);
            body(context, *gc);
        }
        delete gc;
    });
}

}  // namespace TXgc::testing
