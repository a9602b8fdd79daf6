// The value array of a ValueHashtable: keys and values as tagged words in
// one collected, exactly traced block, pair i in slots 2i and 2i + 1.
//
// The array records its slot count and whether keys carry the
// don't-enumerate mark: its tracer must not see a marked integer key (whose
// set bit 0 would read as a double box) as a value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class ValueHashtableArray final : public TXgc::GCObject {
public:
    // Slots marked per tracer call, so that a large table does not stall an
    // incremental mark.
    static constexpr size_t kTraceSlice = 500;

    // Zeroed (every pair empty).
    static ValueHashtableArray* create(TXgc::GC* gc, uint32_t capacity, bool dontEnumerate);
    // Returns the memory at once; whatever the slots hold is the caller's.
    static void destroy(ValueHashtableArray* array);

    uint32_t capacity() const { return m_capacity; }
    uintptr_t* slots() { return reinterpret_cast<uintptr_t*>(this + 1); }
    const uintptr_t* slots() const { return reinterpret_cast<const uintptr_t*>(this + 1); }
    void setDontEnumerate() { m_dontEnumerate = true; }

    // Cursor n marks slots 500n .. 500n + 499 and answers whether more
    // remain.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    ValueHashtableArray(uint32_t capacity, bool dontEnumerate)
        : m_capacity(capacity), m_dontEnumerate(dontEnumerate) {}

    uint32_t m_capacity;
    bool m_dontEnumerate;
};

}  // namespace Nerith
