#include "platform/ios/system/PipeBuffer.h"

#include <cstring>

PipeBuffer::PipeBuffer(uint32_t capacity) : m_data(new uint8_t[capacity]), m_capacity(capacity) {}

PipeBuffer::~PipeBuffer() = default;

uint32_t PipeBuffer::count() {
    CriticalSectionHolder hold(&m_lock);
    return m_count;
}

uint32_t PipeBuffer::capacity() {
    CriticalSectionHolder hold(&m_lock);
    return m_capacity;
}

bool PipeBuffer::take(void* destination, uint32_t n) {
    if (n == 0)
        return true;
    BufferSpaceListener* listener;
    uint32_t freeBytes, buffered;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_count < n)
            return false;
        auto* out = static_cast<uint8_t*>(destination);
        const uint32_t first = n < m_capacity - m_readPos ? n : m_capacity - m_readPos;
        std::memcpy(out, m_data.get() + m_readPos, first);
        std::memcpy(out + first, m_data.get(), n - first);
        m_readPos = (m_readPos + n) % m_capacity;
        m_count -= n;
        listener = m_listener;
        freeBytes = m_capacity - m_count;
        buffered = m_count;
    }
    if (listener != nullptr)
        listener->bufferSpaceChanged(freeBytes, buffered);
    return true;
}

void PipeBuffer::reset() {
    BufferSpaceListener* listener;
    uint32_t capacity;
    {
        CriticalSectionHolder hold(&m_lock);
        m_writePos = m_readPos = m_count = 0;
        m_spanValid = false;
        listener = m_listener;
        capacity = m_capacity;
    }
    if (listener != nullptr)
        listener->bufferSpaceChanged(capacity, 0);
}

PipeBuffer::Span PipeBuffer::writableSpan() {
    CriticalSectionHolder hold(&m_lock);
    m_spanValid = true;
    if (m_count == m_capacity)
        return Span{m_data.get() + m_writePos, 0};
    const uint32_t length = m_writePos < m_readPos ? m_readPos - m_writePos : m_capacity - m_writePos;
    return Span{m_data.get() + m_writePos, length};
}

void PipeBuffer::commitWrite(uint32_t n) {
    if (n == 0)
        return;
    CriticalSectionHolder hold(&m_lock);
    if (!m_spanValid)
        return;
    m_spanValid = false;
    m_writePos = (m_writePos + n) % m_capacity;
    if (m_writePos > m_readPos)
        m_count = m_writePos - m_readPos;
    else if (m_writePos < m_readPos)
        m_count = m_writePos - m_readPos + m_capacity;
    else
        m_count = m_count == 0 ? n : m_capacity;
}

bool PipeBuffer::append(const void* bytes, uint64_t n) {
    if (n == 0)
        return true;
    CriticalSectionHolder hold(&m_lock);
    const uint64_t total = uint64_t(m_count) + n;
    if (total > UINT32_MAX)
        return false;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[total]);
    const uint32_t first = m_count < m_capacity - m_readPos ? m_count : m_capacity - m_readPos;
    std::memcpy(grown.get(), m_data.get() + m_readPos, first);
    std::memcpy(grown.get() + first, m_data.get(), m_count - first);
    std::memcpy(grown.get() + m_count, bytes, n);
    m_data = std::move(grown);
    m_capacity = m_count = uint32_t(total);
    m_writePos = m_readPos = 0;
    m_spanValid = false;
    return true;
}

void PipeBuffer::setListener(BufferSpaceListener* listener) {
    CriticalSectionHolder hold(&m_lock);
    m_listener = listener;
}
