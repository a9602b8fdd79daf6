#include "memory/GCRoot.h"

#include "memory/FixedAllocHeap.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace TXgc {

GCRoot::GCRoot(GC* gc) : m_gc(gc) {
    FixedAllocHeap::BlockExtent extent;
    if (!FixedAllocHeap::instance()->findBlockOf(this, extent))
        GCHeap::instance()->abortInconsistentState("a root covering itself must live in the fixed-size heap");
    m_start = extent.start;
    m_size = extent.size;
    gc->addRoot(this);
}

GCRoot::GCRoot(GC* gc, const void* start, size_t size) : m_gc(gc), m_start(start), m_size(size) {
    gc->addRoot(this);
}

GCRoot::GCRoot(GC* gc, ExactRoot) : m_gc(gc), m_flags(kExact) {
    gc->addRoot(this);
}

GCRoot::GCRoot(GC* gc, const void* start, DynamicSizeRoot) : m_gc(gc), m_start(start), m_flags(kDynamicSize) {
    gc->addRoot(this);
}

GCRoot::~GCRoot() {
    // A collector destroyed first has detached its roots.
    if (m_gc != nullptr)
        m_gc->removeRoot(this);
}

bool GCRoot::traceExact(GCBase*, size_t) {
    return false;
}

void* GCRoot::operator new(size_t size) {
    FixedAllocHeap* heap = FixedAllocHeap::instance();
    void* root = heap->alloc(size);
    VmpiSpinLockHolder hold(&heap->rootCache.lock);
    heap->rootCache.address = root;
    heap->rootCache.size = size;
    return root;
}

void GCRoot::operator delete(void* root) {
    FixedAllocHeap* heap = FixedAllocHeap::instance();
    {
        VmpiSpinLockHolder hold(&heap->rootCache.lock);
        if (heap->rootCache.address == root) {
            heap->rootCache.address = nullptr;
            heap->rootCache.size = 0;
        }
    }
    heap->free(root);
}

void GCRoot::setRange(const void* start, size_t size) {
    if (m_gc != nullptr) {
        VmpiSpinLockHolder hold(&m_gc->m_rootLock);
        if (m_pendingSentinel != nullptr)
            m_gc->eraseRootItems(this);
    }
    m_start = start;
    m_size = size;
}

}  // namespace TXgc
