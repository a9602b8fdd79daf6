#include "player/util/SafePointerList.h"

#include <cstdlib>
#include <cstring>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/util/ImplementationLimit.h"

namespace {

constexpr uint32_t kMaxSlots = uint32_t(1) << 30;

}  // namespace

int SafePointerList::add(void* pointer) {
    if (m_holes && m_iterating == 0)
        compact();
    if (uint32_t(m_count) == m_capacity) {
        const uint32_t capacity = m_capacity + kGrowth;
        if (capacity >= kMaxSlots)
            abortImplementationLimit();
        // The C library's allocator, which may fail: the caller hears of it.
        void** items = static_cast<void**>(std::calloc(capacity, sizeof(void*)));
        if (items == nullptr)
            return 0;
        if (m_count != 0)
            std::memcpy(items, m_items, size_t(m_count) * sizeof(void*));
        std::free(m_items);
        m_items = items;
        m_capacity = capacity;
    }
    uint32_t slot = uint32_t(m_count);
    if (m_holes) {
        slot = 0;
        while (m_items[slot] != nullptr)
            ++slot;
    }
    m_items[slot] = pointer;
    ++m_count;
    return 1;
}

void SafePointerList::remove(void* pointer) {
    if (m_holes && m_iterating == 0)
        compact();
    const uint32_t used = usedSlots();
    uint32_t slot = 0;
    while (slot < used && m_items[slot] != pointer)
        ++slot;
    if (slot == used)
        return;
    if (int32_t(slot) == m_cursor) {
        uint32_t next = slot + 1;
        while (next < m_capacity && m_items[next] == nullptr)
            ++next;
        m_cursor = next < m_capacity ? int32_t(next) : 0;
    }
    m_items[slot] = nullptr;
    const bool wasLast = int32_t(slot) == m_count - 1;
    --m_count;
    if (!wasLast)
        m_holes = true;
}

void SafePointerList::compact() {
    uint32_t lowestCleared = 0;
    while (lowestCleared < m_capacity && m_items[lowestCleared] != nullptr)
        ++lowestCleared;
    for (uint32_t slot = lowestCleared + 1; slot < m_capacity; ++slot) {
        if (m_items[slot] == nullptr)
            continue;
        m_items[lowestCleared] = m_items[slot];
        m_items[slot] = nullptr;
        if (int32_t(slot) == m_cursor)
            m_cursor = int32_t(lowestCleared);
        ++lowestCleared;
    }
    m_holes = false;
}

void SafePointerList::clear() {
    std::free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_iterating = 0;
    m_holes = false;
    m_cursor = 0;
}

void SafePointerList::endIteration() {
    if (m_iterating-- == 1 && m_holes)
        compact();
}

SafePointerList::Walk::Walk(SafePointerList& list)
    : m_list(list), m_slot(0), m_remaining(list.usedSlots()), m_wrap(m_remaining) {
    ++m_list.m_iterating;
    if (uint32_t(list.m_cursor) < m_wrap)
        m_slot = uint32_t(list.m_cursor);
}

void* SafePointerList::Walk::next() {
    // The slots in use when the walk began: pointers added meanwhile wait for
    // the next walk (they may fill a hole already passed).
    while (m_remaining != 0) {
        --m_remaining;
        void* pointer = m_list.m_items[m_slot];
        m_slot = m_slot + 1 == m_wrap ? 0 : m_slot + 1;
        if (pointer != nullptr)
            return pointer;
    }
    return nullptr;
}

// Never destroyed: the runtime's tear-down at process exit still takes it,
// after the statics made later than the exit handler's registration are gone.
PlatformCriticalSection& playerListLock() {
    static PlatformCriticalSection* lock = new PlatformCriticalSection;
    return *lock;
}
