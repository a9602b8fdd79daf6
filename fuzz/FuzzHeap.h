// The page heap of a fuzz target, set up once when the target starts with
// a limit far larger than any input asks for honestly, so that an input
// asking for too much meets the collector's out-of-memory abort quickly.
#pragma once

#include <cstdint>

#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"

namespace Nerith::fuzzing {

inline void initFuzzHeap(uint32_t heapLimitPages) {
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = heapLimitPages;
    TXgc::GCHeap::init(settings);
}

// An out-of-memory abort leaves the heap refusing every entry: a target that
// makes its collector per input starts the next input on a new heap.
inline void renewFuzzHeapAfterAbort(uint32_t heapLimitPages) {
    if (!TXgc::GCHeap::isInAbortState())
        return;
    TXgc::GCHeap::destroy();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = heapLimitPages;
    TXgc::GCHeap::init(settings);
}

}  // namespace Nerith::fuzzing
