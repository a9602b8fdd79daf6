#include "player/legacy/NumberStringCache.h"

#include <cstring>

#include "memory/GC.h"
#include "memory/SystemMalloc.h"

NumberStringCache::~NumberStringCache() {
    release();
}

void NumberStringCache::allocate(int32_t count) {
    release();
    m_slots = static_cast<StringRep16**>(
        TXgc::systemMalloc(sizeof(StringRep16*) * size_t(count), TXgc::kSystemMallocZero));
    m_count = count;
}

void NumberStringCache::release() {
    TXgc::systemFree(m_slots);
    m_slots = nullptr;
    m_count = 0;
}

StringRep16** NumberStringCache::slotFor(int32_t value) {
    if (value < 0 || m_slots == nullptr)
        return nullptr;
    if (value >= m_count) {
        const int32_t grown = m_count + m_count / 4;
        if (value >= grown || value > kLargestCached)
            return nullptr;
        StringRep16** old = m_slots;
        const int32_t oldCount = m_count;
        m_slots = nullptr;
        allocate(grown);
        std::memcpy(m_slots, old, sizeof(StringRep16*) * size_t(oldCount));
        TXgc::systemFree(old);
    }
    return &m_slots[value];
}

StringRep16* NumberStringCache::cached(int32_t value) const {
    return value >= 0 && value < m_count ? m_slots[value] : nullptr;
}

void NumberStringCache::sweepUnmarked() {
    for (int32_t i = 0; i < m_count; i++) {
        if (m_slots[i] != nullptr && TXgc::GC::isWhite(m_slots[i]))
            m_slots[i] = nullptr;
    }
}
