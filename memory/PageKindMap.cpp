#include "memory/PageKindMap.h"

#include <cstring>

namespace TXgc {

void PageKindMap::init(GCHeap* heap) {
    m_heap = heap;
}

void PageKindMap::destroy() {
    for (Table& table : m_directory) {
        if (table == nullptr)
            continue;
        for (size_t i = 0; i < kTableEntries; i++)
            if (table[i] != nullptr)
                m_heap->freeNoOOM(table[i]);
        m_heap->freeNoOOM(table);
        table = nullptr;
    }
    m_lowest = ~uintptr_t(0);
    m_highest = 0;
}

uint8_t* PageKindMap::leafForWrite(uintptr_t a) {
    if (a >> kAddressBits)
        m_heap->abortInconsistentState("collected page beyond 48-bit addresses");
    Table& table = m_directory[directoryIndex(a)];
    if (table == nullptr)
        table = static_cast<Table>(m_heap->alloc(kTablePages, heapFlagExpand | heapFlagZero));
    Leaf& leaf = table[(a >> kLeafShift) & (kTableEntries - 1)];
    if (leaf == nullptr)
        leaf = static_cast<Leaf>(m_heap->alloc(1, heapFlagExpand | heapFlagZero));
    return leaf;
}

void PageKindMap::setKind(const void* start, size_t pages, PageKind kind) {
    uintptr_t a = reinterpret_cast<uintptr_t>(start);
    const uintptr_t last = a + (pages - 1) * kPageSize;
    for (; a <= last; a += kPageSize) {
        uint8_t* leaf = leafForWrite(a);
        uint8_t& byte = leaf[(a >> 14) & 4095];
        const unsigned shift = 2 * ((a >> 12) & 3);
        byte = uint8_t((byte & ~(3u << shift)) | (unsigned(kind) << shift));
    }
    if (kind != kPageNotCollected) {
        if (reinterpret_cast<uintptr_t>(start) < m_lowest)
            m_lowest = reinterpret_cast<uintptr_t>(start);
        if (last > m_highest)
            m_highest = last;
    }
}

void PageKindMap::setLargeObject(const void* start, size_t pages) {
    setKind(start, 1, kPageLargeFirst);
    if (pages > 1)
        setKind(static_cast<const char*>(start) + kPageSize, pages - 1, kPageLargeTail);
}

void PageKindMap::clear(const void* start, size_t pages) {
    setKind(start, pages, kPageNotCollected);
}

}  // namespace TXgc
