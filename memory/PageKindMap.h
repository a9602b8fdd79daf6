// Which pages of the address space hold collected memory of one collector,
// two bits per page. Conservative marking asks it about every word it scans,
// so a lookup is a few shifts and two loads.
//
// The map covers 48-bit addresses: a directory (address >> 37) of tables
// (bits 26..36) of leaves, each leaf a zeroed heap page describing 64 MB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCHeap.h"

namespace TXgc {

enum PageKind : uint8_t {
    kPageNotCollected = 0,
    kPageSmallBlock = 1,
    kPageLargeTail = 2,   // a further page of a large object
    kPageLargeFirst = 3,  // the first page of a large object
};

class PageKindMap {
public:
    static constexpr unsigned kLeafShift = 26;  // one leaf page per 64 MB
    static constexpr unsigned kTableBits = 11;
    static constexpr size_t kTableEntries = size_t(1) << kTableBits;
    static constexpr unsigned kAddressBits = 48;

    PageKindMap() = default;
    PageKindMap(const PageKindMap&) = delete;
    PageKindMap& operator=(const PageKindMap&) = delete;

    void init(GCHeap* heap);
    // Returns every table and leaf page to the heap.
    void destroy();

    PageKind kindOf(const void* address) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(address);
        if (a < m_lowest || a - (a & (kPageSize - 1)) > m_highest)
            return kPageNotCollected;
        const uint8_t* leaf = leafOf(a);
        if (leaf == nullptr)
            return kPageNotCollected;
        return PageKind((leaf[(a >> 14) & 4095] >> (2 * ((a >> 12) & 3))) & 3);
    }
    // Sets `pages` pages starting at `start`; leaves are created on demand
    // (the heap's out-of-memory abort when they cannot be had).
    void setKind(const void* start, size_t pages, PageKind kind);
    // Marks a large object's run: the first page and its further pages.
    void setLargeObject(const void* start, size_t pages);
    void clear(const void* start, size_t pages);

    // The lowest and highest page address ever mapped (all ones and 0 before
    // the first page).
    uintptr_t lowest() const { return m_lowest; }
    uintptr_t highest() const { return m_highest; }

private:
    using Leaf = uint8_t*;
    using Table = Leaf*;

    const uint8_t* leafOf(uintptr_t a) const {
        const Table table = m_directory[directoryIndex(a)];
        return table != nullptr ? table[(a >> kLeafShift) & (kTableEntries - 1)] : nullptr;
    }
    uint8_t* leafForWrite(uintptr_t a);
    // Only addresses within the mapped range are looked up, and those fit in
    // 48 bits; the mask keeps any other word inside the directory too.
    static size_t directoryIndex(uintptr_t a) {
        return (a >> (kLeafShift + kTableBits)) & (kDirectoryEntries - 1);
    }

    static constexpr size_t kDirectoryEntries = size_t(1) << (kAddressBits - kLeafShift - kTableBits);
    static constexpr size_t kTablePages = kTableEntries * sizeof(Leaf) / kPageSize;

    GCHeap* m_heap = nullptr;
    uintptr_t m_lowest = ~uintptr_t(0);
    uintptr_t m_highest = 0;
    Table m_directory[kDirectoryEntries] = {};
};

}  // namespace TXgc
