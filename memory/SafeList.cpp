#include "memory/SafeList.h"

#include <cstring>

#include "memory/VMPI.h"

namespace TXgc {

SafeListBase::~SafeListBase() {
    clear();
}

SafeListBase::AddResult SafeListBase::add(void* item) {
    if (m_hasHoles) {
        for (uint32_t i = 0; i < m_slots; ++i) {
            if (m_items[i] == nullptr) {
                m_items[i] = item;
                if (++m_count == m_slots)
                    m_hasHoles = false;
                return AddResult::ok;
            }
        }
    }
    if (m_slots == m_capacity) {
        const uint32_t capacity = m_capacity + kGrowth;
        if (capacity > kMaxEntries)
            return AddResult::tooLarge;
        void** items = static_cast<void**>(vmpiMalloc(size_t(capacity) * sizeof(void*)));
        if (items == nullptr)
            return AddResult::outOfMemory;
        if (m_slots != 0)
            memcpy(items, m_items, size_t(m_slots) * sizeof(void*));
        vmpiFree(m_items);
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_slots++] = item;
    ++m_count;
    return AddResult::ok;
}

bool SafeListBase::remove(void* item) {
    for (uint32_t i = 0; i < m_slots; ++i) {
        if (m_items[i] != item)
            continue;
        --m_count;
        if (m_walks != 0) {
            m_items[i] = nullptr;
            m_hasHoles = true;
        } else {
            memmove(&m_items[i], &m_items[i + 1], size_t(m_slots - i - 1) * sizeof(void*));
            --m_slots;
            if (i < m_resume)
                --m_resume;
        }
        return true;
    }
    return false;
}

bool SafeListBase::contains(const void* item) const {
    for (uint32_t i = 0; i < m_slots; ++i)
        if (m_items[i] == item)
            return true;
    return false;
}

void SafeListBase::clear() {
    vmpiFree(m_items);
    m_items = nullptr;
    m_slots = m_count = m_capacity = m_resume = 0;
    m_hasHoles = false;
}

void SafeListBase::squeeze() {
    uint32_t live = 0;
    uint32_t resume = 0;
    for (uint32_t i = 0; i < m_slots; ++i) {
        if (i == m_resume)
            resume = live;
        if (m_items[i] != nullptr)
            m_items[live++] = m_items[i];
    }
    m_resume = m_resume < m_slots ? resume : 0;
    m_slots = live;
    m_hasHoles = false;
}

SafeListBase::Walk::Walk(SafeListBase& list, bool fromResumePosition)
    : m_list(list), m_position(0), m_remaining(list.m_slots), m_wrap(list.m_slots) {
    if (fromResumePosition && list.m_resume < list.m_slots)
        m_position = list.m_resume;
    ++m_list.m_walks;
}

SafeListBase::Walk::~Walk() {
    if (--m_list.m_walks == 0 && m_list.m_hasHoles)
        m_list.squeeze();
}

void* SafeListBase::Walk::next() {
    while (m_remaining != 0) {
        const uint32_t slot = m_position;
        --m_remaining;
        // Wrap at the slot count seen at the start: entries appended during
        // the walk wait for the next one.
        m_position = m_position + 1 >= m_wrap ? 0 : m_position + 1;
        if (slot < m_list.m_slots && m_list.m_items[slot] != nullptr)
            return m_list.m_items[slot];
    }
    return nullptr;
}

void SafeListBase::Walk::storeResumePosition() {
    m_list.m_resume = m_position;
}

}  // namespace TXgc
