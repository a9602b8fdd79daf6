// Stack memory: conservatively scanned temporary arrays with stack
// discipline, for code that needs more room than a local array (argument
// vectors, temporary value lists). Everything in it keeps collected objects
// alive and pins reference-counted ones, exactly like the machine stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class GC;
class GCStackRangeRoot;

// What GC::allocaPush records so GC::allocaPop can restore the previous top.
struct GCAllocaCookie {
    GC* gc = nullptr;
    void* top = nullptr;
};

// Scoped stack memory: pushes in the constructor, pops in the destructor
// (also when an exception unwinds through it).
class GCAllocaScope {
public:
    GCAllocaScope(GC* gc, size_t size);
    ~GCAllocaScope();
    GCAllocaScope(const GCAllocaScope&) = delete;
    GCAllocaScope& operator=(const GCAllocaScope&) = delete;

    void* memory() const { return m_memory; }
    template <class T>
    T* as() const {
        return static_cast<T*>(m_memory);
    }

private:
    GCAllocaCookie m_cookie;
    void* m_memory;
};

// The collector's chain of segments, and the list of every range a reap pins
// from: the segments themselves plus the stacks of threads that released the
// collector while blocking (GC::callWithGCReleased).
class GCStackMemory {
public:
    // Smallest segment; larger requests get a segment of exactly their size.
    static constexpr size_t kSegmentSize = 1000;

    // Takes the first segment; roots must be registrable on `gc` by now.
    explicit GCStackMemory(GC* gc);
    ~GCStackMemory();  // pops every segment
    GCStackMemory(const GCStackMemory&) = delete;
    GCStackMemory& operator=(const GCStackMemory&) = delete;

    // Rounds size up to a multiple of 8 and bumps the top, pushing a new
    // segment when the current one has no room. Sizes that cannot be rounded
    // or that would wrap the top are the heap's too-large abort.
    void* push(size_t size, GCAllocaCookie& cookie);
    // Pops segments until `top` lies within the current one, then makes it
    // the current top again.
    void pop(void* top);
    // Pops every segment (collector destruction).
    void releaseAll();

    // Visits every range a reap pins from.
    using RangeVisitor = void (*)(const void* start, size_t length, void* arg);
    void forEachPinningRange(RangeVisitor visit, void* arg) const;

    // A released thread's stack range: scanned as a dynamic-size root and
    // pinned from until removed.
    GCStackRangeRoot* addReleasedStack(const void* start, size_t length);
    void removeReleasedStack(GCStackRangeRoot* root);

    // ---- State (diagnostics and tests) ----
    size_t segmentCount() const;
    size_t currentSegmentSize() const;  // bytes the current segment can hold
    size_t currentSegmentUsed() const;

private:
    friend class GCStackRangeRoot;
    struct Segment {
        char* start;
        char* limit;
        char* savedTop;
        Segment* older;
    };

    void pushSegment(size_t size);
    void popSegment();
    size_t usedBytesOf(const Segment* segment) const;
    void linkRange(GCStackRangeRoot* root);
    void unlinkRange(GCStackRangeRoot* root);

    GC* m_gc;
    Segment* m_current = nullptr;
    char* m_top = nullptr;
    GCStackRangeRoot* m_ranges = nullptr;  // segments' and released stacks' roots
};

}  // namespace TXgc
