#include "vm/abc/PoolNameTable.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"

namespace Nerith {

PoolNameTable* PoolNameTable::create(TXgc::GC* gc, uint32_t count) {
    static_assert(alignof(HeapMultiname) <= alignof(PoolNameTable));
    void* memory = gc->allocExtra(
        sizeof(PoolNameTable), size_t(count) * sizeof(HeapMultiname),
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace);
    return ::new (memory) PoolNameTable(count);
}

PoolNameTable::PoolNameTable(uint32_t count) : m_count(count) {
    for (uint32_t i = 0; i < count; i++)
        ::new (&records()[i]) HeapMultiname();
}

bool PoolNameTable::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const size_t begin = cursor * kTraceChunk;
    if (begin >= m_count)
        return false;
    const size_t end = std::min<size_t>(begin + kTraceChunk, m_count);
    for (size_t i = begin; i < end; i++)
        records()[i].traceExact(gc);
    return end < m_count;
}

PoolNameTable::~PoolNameTable() {
    for (uint32_t i = 0; i < m_count; i++)
        records()[i].~HeapMultiname();
}

}  // namespace Nerith
