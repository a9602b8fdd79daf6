// GCBase: what collected objects, their exact tracers and the barrier member
// types ask of their collector: the write barriers (with the marking flag
// their inline fast paths test), marking for exact tracers, and the queries
// that only need an object's page. GC derives from it.
//
// Code that stores into or traces collected objects includes this header
// only, so that a change to the collector's own workings (memory/GC.h) does
// not recompile it. Code with just an object's address reaches its
// collector's barriers with GCBase::of.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class GC;
class GCWeakRef;

// How `new (gc, flags) T` and GC::alloc treat an object.
enum GCAllocFlags : int {
    gcFlagZero = 1,         // the object's memory starts zeroed
    gcFlagHasPointers = 2,  // scanned for collected pointers
    gcFlagFinalize = 4,     // its destructor runs when it dies (a GCObject)
    gcFlagCounted = 8,      // reference counted (an RCObject); implies 2 and 4
    gcFlagExactTrace = 16,  // scanned through GCObject::traceExact
    gcFlagMayFail = 32,     // null instead of the out-of-memory abort
};

class GCBase {
public:
    // ---- Finding the collector ----
    // The collector owning a collected object (read from its page header).
    static GC* gcOf(const void* object);
    // The same collector as the barriers and tracing services.
    static GCBase* of(const void* object);
    // Size of the object's size class, or the usable size of a large object.
    static size_t itemSize(const void* object);
    // Explicit free through the allocator named in the object's page.
    static void freeObject(void* object);

    bool isMarking() const { return m_marking; }

    // ---- The embedder ----
    // The object that owns this collector's objects (the player), found from
    // any of their addresses through GCBase::of; null until it registers.
    void* embedder() const { return m_embedder; }
    void setEmbedder(void* embedder) { m_embedder = embedder; }

    // ---- Allocation ----
    // Never null unless gcFlagMayFail is given; sizes beyond the 32-bit
    // limits are the too-large abort.
    void* alloc(size_t size, int flags);
    // alloc(size + extra): the usual entry for objects with a variable tail.
    void* allocExtra(size_t size, size_t extra, int flags);

    // ---- Marking (exact tracers and services) ----
    // White objects become grey and queued (or black when pointer-free).
    void markReachable(const void* object);
    // Marks the object a tagged value refers to (tags 1, 2, 3, 4 and 7).
    void markTaggedValue(uintptr_t value);
    void markConservativePointer(uintptr_t word, bool interior);

    // ---- Barriers ----
    // Stores value into slot, a field of container; while marking, a black
    // container is queued for rescanning first. Inline: most stores happen
    // while the collector is not marking.
    void writeBarrier(const void* container, void* slot, const void* value) {
        if (m_marking) [[unlikely]]
            queueIfBlack(container);
        __builtin_memcpy(slot, &value, sizeof value);
    }
    // Same, finding the container and collector from the addresses; a slot
    // outside collected memory is just stored to.
    static void writeBarrierFindContainer(void* slot, const void* value);
    // The barrier's container step alone.
    void regreyContainerOf(const void* address);
    // Moves `count` words inside a container (byte offsets from its start),
    // optionally zeroing the words vacated by the move.
    void movePointers(void* container, size_t destinationOffset, size_t sourceOffset, size_t count,
                      bool zeroVacated);
    void reversePointers(void* container, size_t offset, size_t count);
    // Counted stores (reference counts plus the incremental barrier).
    void writeBarrierRC(const void* container, void* slot, const void* value);
    static void writeBarrierRCFindContainer(void* slot, const void* value);
    // Drops a counted field without a barrier and leaves it 0 (destructors).
    // The field's word may carry a tag in its low 3 bits.
    static void clearRCField(void* slot);
    // A dying holder's count drop on `object` (null for none). A sweep
    // finalizes the objects that die in it in block order, so the referent
    // may have been destroyed already: its count no longer matters and it
    // must not be touched. The finalize bit, which every counted object
    // carries and loses just before its destructor runs, tells them apart.
    static void releaseFromDyingHolder(const void* object);
    // Whether the referents of a holder dying now may have been finalized
    // already: only while the holder's collector sweeps. A reap destroys no
    // object that still has a counted holder, so outside a sweep a dying
    // holder drops its counts as any release does, without the page lookup
    // of the finalize bit.
    static bool referentsMayBeFinalized(const void* holder);

    // ---- Weak references ----
    GCWeakRef* getWeakRef(const void* object);

protected:
    GCBase() = default;
    // The marking half of writeBarrier.
    void queueIfBlack(const void* container);
    ~GCBase() = default;
    GCBase(const GCBase&) = delete;
    GCBase& operator=(const GCBase&) = delete;

    bool m_marking = false;
    void* m_embedder = nullptr;
};

}  // namespace TXgc
