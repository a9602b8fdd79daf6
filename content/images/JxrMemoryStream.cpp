#include "content/images/JxrMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kFirstCapacity = 65536;

}  // namespace

int32_t JxrMemoryStream::read(uint8_t* destination, int32_t count) {
    const uint8_t* bytes = data();
    if (bytes == nullptr) {
        std::memset(destination, 0xFF, size_t(std::max(count, 0)));
        return 0;
    }
    const int32_t available = std::max(0, m_length - m_position);
    const int32_t copied = std::clamp(count, 0, available);
    std::memcpy(destination, bytes + m_position, size_t(copied));
    m_position += copied;
    return copied;
}

bool JxrMemoryStream::reserve(int64_t size) {
    if (size <= m_capacity)
        return true;
    int64_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity;
    while (capacity < size)
        capacity *= 2;
    if (capacity > INT32_MAX)
        return false;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size_t(capacity)]());
    if (!grown)
        return false;
    if (m_buffer)
        std::memcpy(grown.get(), m_buffer.get(), size_t(m_length));
    m_buffer = std::move(grown);
    m_capacity = int32_t(capacity);
    return true;
}

int32_t JxrMemoryStream::seek(int32_t offset, int whence) {
    int64_t target = whence == 1 ? int64_t(m_position) + offset : whence == 2 ? int64_t(m_length) - offset : offset;
    target = std::clamp<int64_t>(target, 0, INT32_MAX - 1);
    if (target >= m_length) {
        if (m_external != nullptr) {
            target = std::max(0, m_length - 1);
        } else if (reserve(target + 1)) {
            m_length = int32_t(target + 1);
        } else {
            target = std::max(0, m_length - 1);
        }
    }
    m_position = int32_t(target);
    return m_position;
}

int32_t JxrMemoryStream::write(const uint8_t* bytes, int32_t count) {
    if (m_external != nullptr || count <= 0)
        return 0;
    if (!reserve(int64_t(m_position) + count))
        return 0;
    std::memcpy(m_buffer.get() + m_position, bytes, size_t(count));
    m_position += count;
    m_length = std::max(m_length, m_position);
    return count;
}
