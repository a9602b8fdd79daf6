#include "content/ContentBlockBuffer.h"

#include <cstring>

#include "memory/SystemMalloc.h"

ContentBlockBuffer::~ContentBlockBuffer() {
    release();
}

int32_t ContentBlockBuffer::append(const uint8_t* bytes, int32_t length) {
    if (m_failed || length <= 0)
        return m_length;
    const int64_t needed = int64_t(m_length) + length;
    if (needed > m_capacity) {
        const int64_t capacity = needed + kGrowthMargin;
        uint8_t* grown = capacity <= INT32_MAX
                             ? static_cast<uint8_t*>(TXgc::systemMalloc(size_t(capacity), TXgc::kSystemMallocCanFail))
                             : nullptr;
        if (grown == nullptr) {
            m_failed = true;
            return m_length;
        }
        if (m_length > 0)
            std::memcpy(grown, m_data, size_t(m_length));
        TXgc::systemFree(m_data);
        m_data = grown;
        m_capacity = int32_t(capacity);
    }
    std::memcpy(m_data + m_length, bytes, size_t(length));
    m_length += length;
    return m_length;
}

void ContentBlockBuffer::release() {
    TXgc::systemFree(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
    m_failed = false;
}
