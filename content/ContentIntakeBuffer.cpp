#include "content/ContentIntakeBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Above this a buffer is refused: the decompression ceiling bounds what one
// load may hold.
constexpr uint64_t kLargestBuffer = uint64_t(1) << 31;

}  // namespace

ContentIntakeBuffer::~ContentIntakeBuffer() {
    release();
}

void ContentIntakeBuffer::release() {
    std::free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

bool ContentIntakeBuffer::append(const uint8_t* bytes, size_t length, int64_t expectedTotal, bool exactFirst) {
    if (length == 0)
        return true;
    uint64_t wanted = 0;
    if (m_data == nullptr) {
        wanted = length;
        if (!exactFirst && expectedTotal > 0 && uint64_t(expectedTotal) > wanted &&
            uint64_t(expectedTotal) <= kLargestBuffer)
            wanted = uint64_t(expectedTotal);
    } else if (length > m_capacity - m_length) {
        const uint64_t growth = length > m_length / 5 ? length : m_length / 5;
        wanted = uint64_t(m_length) + growth;
    }
    if (wanted != 0) {
        if (wanted > kLargestBuffer || uint64_t(m_length) + length > kLargestBuffer)
            return false;
        auto* grown = static_cast<uint8_t*>(std::realloc(m_data, size_t(wanted)));
        if (grown == nullptr)
            return false;
        m_data = grown;
        m_capacity = size_t(wanted);
    }
    std::memcpy(m_data + m_length, bytes, length);
    m_length += length;
    return true;
}
