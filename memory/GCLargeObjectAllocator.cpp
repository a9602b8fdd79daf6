#include "memory/GCLargeObjectAllocator.h"

#include <cstring>

#include "memory/GC.h"
#include "memory/GCObject.h"

namespace TXgc {

GCLargeObjectAllocator::~GCLargeObjectAllocator() {
    releaseAll();
}

void GCLargeObjectAllocator::releaseAll() {
    while (m_objects != nullptr) {
        GCLargeObjectHeader* header = m_objects;
        m_objects = static_cast<GCLargeObjectHeader*>(header->next);
        m_bytesInUse -= header->size;
        releasePages(header);
    }
}

void* GCLargeObjectAllocator::alloc(size_t size, int flags) {
    const size_t pages = pagesFor(size);
    const bool zero = (flags & (gcFlagZero | gcFlagHasPointers)) != 0;
    void* memory = m_gc->allocPages(pages, zero, (flags & gcFlagMayFail) != 0);
    if (memory == nullptr)
        return nullptr;
    m_gc->m_pageMap.setLargeObject(memory, pages);
    auto* header = static_cast<GCLargeObjectHeader*>(memory);
    header->kind = kLargeObjectPage;
    header->bitsShift = kPageShift;
    header->hasPointers = (flags & gcFlagHasPointers) != 0;
    header->counted = (flags & gcFlagCounted) != 0;
    header->size = uint32_t(pages * kPageSize - kLargeObjectHeaderSize);
    header->gc = m_gc;
    header->alloc = this;
    header->bits = &header->bitsByte;
    header->bitsByte = uint8_t(flags & (gcFlagFinalize | gcFlagExactTrace));
    // Until this sweep has reached the large objects, a new one must look
    // marked or the sweep would take it for dead.
    if (m_gc->m_sweeping && !m_sweepStarted)
        setColour(&header->bitsByte, kBlack);
    header->flags = 0;
    header->next = m_objects;
    m_objects = header;
    m_bytesInUse += header->size;
    void* object = objectOf(header);
    // The first word is cleared like a small object's, so a finalizer never
    // sees a stale vtable.
    *static_cast<void**>(object) = nullptr;
    GCHeap* heap = m_gc->m_heap;
    if (heap->profilingEnabled())
        heap->profileAllocation(object, header->size);
    return object;
}

void GCLargeObjectAllocator::free(void* item) {
    GC* gc = m_gc;
    GCLargeObjectHeader* header = headerOf(item);
    const uint8_t oldBits = header->bitsByte;
    if (gc->m_marking &&
        (gc->m_sweeping || (oldBits & kColourMask) == kGrey || (header->flags & kLargeContinuationPending))) {
        // The marker may still read it: empty it and let it die normally.
        const size_t kept = (oldBits & (kFinalizeBit | kExactTraceBit)) ? sizeof(void*) : 1;
        std::memset(static_cast<char*>(item) + kept, 0, header->size - kept);
        header->bitsByte = uint8_t(oldBits & ~kFinalizeBit);
        if (oldBits & kWeakRefBit)
            gc->clearWeakRefOf(item);
        return;
    }
    gc->m_policy.creditFree(header->size);
    GCHeap* heap = gc->m_heap;
    if (heap->profilingEnabled())
        heap->profileFreeFill(item, header->size, GCHeap::kExplicitFreeFill);
    if (oldBits & kWeakRefBit)
        gc->clearWeakRefOf(item);
    unlink(header);
    m_bytesInUse -= header->size;
    releasePages(header);
}

void GCLargeObjectAllocator::unlink(GCLargeObjectHeader* header) {
    GCPageHeader** link = reinterpret_cast<GCPageHeader**>(&m_objects);
    while (*link != header)
        link = &(*link)->next;
    *link = header->next;
    header->next = nullptr;
}

void GCLargeObjectAllocator::releasePages(GCLargeObjectHeader* header) {
    m_gc->releasePages(header, (header->size + kLargeObjectHeaderSize) / kPageSize);
}

void GCLargeObjectAllocator::finalizePass(GCLargeObjectHeader*& dead) {
    m_sweepStarted = true;
    GCHeap* heap = m_gc->m_heap;
    const bool profiling = heap->profilingEnabled();
    // Walk a detached list: destructors may allocate large objects, which go
    // onto the fresh list and are not looked at by this pass.
    m_unswept = m_objects;
    m_objects = nullptr;
    while (m_unswept != nullptr) {
        GCLargeObjectHeader* header = m_unswept;
        m_unswept = static_cast<GCLargeObjectHeader*>(header->next);
        if ((header->bitsByte & kColourMask) == kBlack) {
            setColour(&header->bitsByte, kWhite);
            header->next = m_objects;
            m_objects = header;
            continue;
        }
        void* object = objectOf(header);
        if (profiling)
            heap->profileDeallocation(object, header->size);
        if (header->bitsByte & kFinalizeBit) {
            header->bitsByte &= uint8_t(~kFinalizeBit);
            if (*static_cast<void**>(object) != nullptr)
                static_cast<GCObject*>(object)->~GCObject();
        }
        m_bytesInUse -= header->size;
        header->next = dead;
        dead = header;
    }
}

void GCLargeObjectAllocator::releaseDead(GCLargeObjectHeader* header) {
    GCHeap* heap = m_gc->m_heap;
    if (heap->profilingEnabled())
        heap->profileFreeFill(objectOf(header), header->size, GCHeap::kSweptFreeFill);
    releasePages(header);
}

void GCLargeObjectAllocator::clearMarks() {
    // A pass interrupted by an abort leaves objects it has not reached.
    while (m_unswept != nullptr) {
        GCLargeObjectHeader* header = m_unswept;
        m_unswept = static_cast<GCLargeObjectHeader*>(header->next);
        header->next = m_objects;
        m_objects = header;
    }
    for (GCPageHeader* h = m_objects; h != nullptr; h = h->next) {
        auto* header = static_cast<GCLargeObjectHeader*>(h);
        const uint8_t colour = header->bitsByte & kColourMask;
        if (colour == kBlack || colour == kGrey)
            setColour(&header->bitsByte, kWhite);
        header->flags &= uint8_t(~kLargeContinuationPending);
    }
}

}  // namespace TXgc
