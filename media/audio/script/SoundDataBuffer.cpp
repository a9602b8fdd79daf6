#include "media/audio/script/SoundDataBuffer.h"

#include <algorithm>
#include <cstring>

#include "memory/SystemMalloc.h"

SoundDataBuffer::~SoundDataBuffer() {
    TXgc::systemFree(m_data);
}

bool SoundDataBuffer::append(const uint8_t* bytes, int32_t count) {
    if (count < 1)
        return true;
    const int64_t needed = int64_t(m_length) + count;
    if (needed > m_limit)
        return false;
    if (needed > m_capacity) {
        int64_t capacity = std::max<int64_t>(m_capacity, kInitialCapacity);
        while (capacity < needed)
            capacity *= 2;
        // The last doubling may pass the limit; the buffer stops at it.
        capacity = std::min(capacity, m_limit);
        auto* grown = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(capacity), TXgc::kSystemMallocCanFail));
        if (grown == nullptr)
            return false;
        if (m_length > 0)
            std::memcpy(grown, m_data, size_t(m_length));
        TXgc::systemFree(m_data);
        m_data = grown;
        m_capacity = int32_t(capacity);
    }
    std::memcpy(m_data + m_length, bytes, size_t(count));
    m_length = int32_t(needed);
    return true;
}

uint8_t* SoundDataBuffer::allocate(int32_t length) {
    TXgc::systemFree(m_data);
    m_data = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(std::max(length, 1)), TXgc::kSystemMallocZero));
    m_length = m_capacity = length;
    return m_data;
}
