// Base of collected objects that need a destructor when they die (allocated
// with gcFlagFinalize) or that trace their own fields (gcFlagExactTrace). The
// collector reaches both through this class: its virtual destructor is the
// finalizer and traceExact is the exact tracer, so every such object must
// have this class as its first (primary) base.
#pragma once

#include <cstddef>

namespace TXgc {

class GC;
class GCBase;

class GCObject {
public:
    virtual ~GCObject() = default;
    // Marks the collected references this object holds (GC::markReachable,
    // GC::markTaggedValue). Objects with long arrays trace them in chunks:
    // called with cursor 0, 1, 2, ... until it returns false.
    virtual bool traceExact(GCBase* gc, size_t cursor);

    // `new (gc, flags) T(...)`: the memory comes from the collector.
    static void* operator new(size_t size, GC* gc, int flags);
    // Reached by `delete` (explicit free) and by a throwing constructor.
    static void operator delete(void* object);
    static void operator delete(void* object, GC* gc, int flags);

protected:
    GCObject() = default;
    GCObject(const GCObject&) = default;
    GCObject& operator=(const GCObject&) = default;
};

}  // namespace TXgc
