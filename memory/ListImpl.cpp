#include "memory/ListImpl.h"

#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace TXgc {

void ListSupport::abortTooLarge() {
    GCHeap::instance()->abortObjectTooLarge();
}

uint32_t ListSupport::grownCapacity(uint32_t needed) {
    const uint64_t grown = uint64_t(needed) + needed / 4;
    if (grown > 0xFFFFFFFFu)
        abortTooLarge();
    return uint32_t(grown);
}

void ListSupport::storeTracedBlock(void** field, void* block) {
    GC* gc = GC::gcOf(block);
    // Only the marker needs the container: between collections (nearly
    // every store) the barrier is the store alone, without the lookup.
    if (gc->isMarking() && gc->isPointerIntoGCPage(field)) {
        if (void* container = gc->findObjectStart(field)) {
            gc->writeBarrier(container, field, block);
            return;
        }
    }
    *field = block;
}

}  // namespace TXgc
