#include "content/MpegRingBuffer.h"

#include <algorithm>
#include <cstring>

size_t MpegRingBuffer::push(const uint8_t* bytes, size_t n) {
    if (n == 0 || n >= freeRoom())
        return 0;
    const size_t first = std::min(n, kCapacity - m_write);
    std::memcpy(m_storage + m_write, bytes, first);
    std::memcpy(m_storage, bytes + first, n - first);
    m_write = (m_write + n) % kCapacity;
    m_size += n;
    return n;
}

size_t MpegRingBuffer::peekAt(size_t offset, uint8_t* bytes, size_t n) const {
    if (offset >= m_size || n > m_size - offset)
        return 0;
    const size_t start = (m_read + offset) % kCapacity;
    const size_t first = std::min(n, kCapacity - start);
    std::memcpy(bytes, m_storage + start, first);
    std::memcpy(bytes + first, m_storage, n - first);
    return n;
}

size_t MpegRingBuffer::read(uint8_t* bytes, size_t n, bool consume) {
    n = std::min(n, m_size);
    if (bytes != nullptr && n > 0)
        peekAt(0, bytes, n);
    if (consume) {
        m_read = (m_read + n) % kCapacity;
        m_size -= n;
    }
    return n;
}
