#include "vm/values/ValueHashtableArray.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"

namespace Nerith {

static_assert(sizeof(ValueHashtableArray) % sizeof(uintptr_t) == 0, "the slots follow the header");

ValueHashtableArray* ValueHashtableArray::create(TXgc::GC* gc, uint32_t capacity, bool dontEnumerate) {
    void* memory = gc->allocExtra(sizeof(ValueHashtableArray), size_t(capacity) * sizeof(uintptr_t),
                                  TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace);
    return ::new (memory) ValueHashtableArray(capacity, dontEnumerate);
}

void ValueHashtableArray::destroy(ValueHashtableArray* array) {
    TXgc::GC::freeObject(array);
}

bool ValueHashtableArray::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const size_t begin = cursor * kTraceSlice;
    if (begin >= m_capacity)
        return false;
    const size_t end = std::min<size_t>(begin + kTraceSlice, m_capacity);
    // Slices start at even slots, so keys stay at even indexes.
    const uintptr_t keyMask = m_dontEnumerate ? ~uintptr_t(1) : ~uintptr_t(0);
    const uintptr_t* words = slots();
    for (size_t i = begin; i < end; i += 2) {
        gc->markTaggedValue(words[i] & keyMask);
        gc->markTaggedValue(words[i + 1]);
    }
    return end < m_capacity;
}

}  // namespace Nerith
