#include "vm/abc/PoolStringTable.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"

namespace Nerith {

PoolStringTable* PoolStringTable::create(TXgc::GC* gc, uint32_t count) {
    void* memory = gc->allocExtra(
        sizeof(PoolStringTable), size_t(count) * sizeof(uintptr_t),
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace);
    return ::new (memory) PoolStringTable(count);
}

void PoolStringTable::setPosition(uint32_t index, uint32_t blockOffset) {
    release(index);
    cells()[index] = (uintptr_t(blockOffset) << 1) | kPositionTag;
}

void PoolStringTable::setString(uint32_t index, String* string) {
    if (holdsPosition(index))
        cells()[index] = 0;
    TXgc::GC::gcOf(this)->writeBarrierRC(this, &cells()[index], string);
}

void PoolStringTable::clear() {
    for (uint32_t i = 0; i < m_count; i++)
        release(i);
}

void PoolStringTable::release(uint32_t index) {
    if (holdsPosition(index))
        cells()[index] = 0;
    else
        TXgc::GC::clearRCField(&cells()[index]);
}

bool PoolStringTable::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const size_t begin = cursor * kTraceChunk;
    if (begin >= m_count)
        return false;
    const size_t end = std::min<size_t>(begin + kTraceChunk, m_count);
    for (size_t i = begin; i < end; i++) {
        const uintptr_t cell = cells()[i];
        if (cell != 0 && (cell & kPositionTag) == 0)
            gc->markReachable(reinterpret_cast<const void*>(cell));
    }
    return end < m_count;
}

PoolStringTable::~PoolStringTable() {
    // release passes over strings that died in the same sweep.
    for (uint32_t i = 0; i < m_count; i++)
        release(i);
}

}  // namespace Nerith
