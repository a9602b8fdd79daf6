// A range of non-collected memory that the collector treats as reachable:
// every collected object it points to (object starts only) is kept alive.
//
// A root that covers itself (GCRoot(gc)) must live in memory from the
// FixedAllocHeap: allocate it with `new`, which records the allocation in
// FixedAllocHeap::rootCache so the constructor finds its extent at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class GC;
class GCBase;

class GCRoot {
public:
    // Covers the whole FixedAllocHeap item or large block holding this object.
    explicit GCRoot(GC* gc);
    // Covers [start, start + size).
    GCRoot(GC* gc, const void* start, size_t size);

    // Exact roots mark what they hold themselves; called with cursor 0, 1,
    // ... until it returns false.
    virtual bool traceExact(GCBase* gc, size_t cursor);
    virtual ~GCRoot();
    // The current length of a dynamic-size root's range.
    virtual size_t size() const { return m_size; }

    static void* operator new(size_t size);
    static void operator delete(void* root);

    // Replaces the range (a pending partial scan of the old range is dropped).
    void setRange(const void* start, size_t size);

    GC* gc() const { return m_gc; }
    const void* start() const { return m_start; }
    size_t rangeSize() const { return (m_flags & kDynamicSize) ? size() : m_size; }
    bool isExact() const { return m_flags & kExact; }
    bool isDynamicSize() const { return m_flags & kDynamicSize; }

protected:
    enum Flags : uint8_t {
        kDynamicSize = 1,  // the length comes from size(); scanned only at the final scan
        kExact = 2,        // traced through traceExact, no range
    };
    struct ExactRoot {};
    struct DynamicSizeRoot {};
    GCRoot(GC* gc, ExactRoot);
    GCRoot(GC* gc, const void* start, DynamicSizeRoot);

    GCRoot(const GCRoot&) = delete;
    GCRoot& operator=(const GCRoot&) = delete;

private:
    friend class GC;

    GC* m_gc;
    GCRoot* m_next = nullptr;
    GCRoot* m_prev = nullptr;
    const void* m_start = nullptr;
    size_t m_size = 0;
    uint8_t m_flags = 0;
    // The root-sentinel word on the mark stack while a partial scan of this
    // root is pending.
    uintptr_t* m_pendingSentinel = nullptr;
};

}  // namespace TXgc
