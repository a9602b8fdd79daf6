#include "net/stream/media/MemoryMediaStream.h"

#include <algorithm>
#include <cstring>

MemoryMediaStream::MemoryMediaStream() : m_chunks(new uint8_t*[kChunkCount]()) {}

MemoryMediaStream::~MemoryMediaStream() {
    for (int64_t i = 0; i < kChunkCount && m_chunks[i] != nullptr; ++i)
        delete[] m_chunks[i];
}

int MemoryMediaStream::open() {
    m_opened = true;
    return 1;
}

int MemoryMediaStream::seek(int64_t offset, int whence, int64_t* position) {
    int64_t target = m_position;
    if (whence == kFromCurrent)
        target = m_position + offset;
    else if (whence == kFromStart)
        target = offset;
    else if (whence == kFromEnd)
        target = m_size + offset;
    m_position = std::clamp<int64_t>(target, 0, m_size);
    *position = m_position;
    return 1;
}

int MemoryMediaStream::read(void* destination, int64_t length, int64_t* readCount) {
    *readCount = 0;
    if (length < 0 || length > INT32_MAX)
        return 0;
    int64_t count = std::min(length, m_size - m_position);
    uint8_t* to = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const int64_t offset = m_position % kChunkBytes;
        const int64_t part = std::min(count, kChunkBytes - offset);
        const uint8_t* chunk = m_chunks[m_position / kChunkBytes];
        // Every byte below the size was written, so its chunk exists.
        std::memcpy(to, chunk + offset, size_t(part));
        to += part;
        m_position += part;
        *readCount += part;
        count -= part;
    }
    return 1;
}

int MemoryMediaStream::write(const void* source, int64_t length) {
    if (length < 0 || length > kChunkBytes * kChunkCount - m_position)
        return 0;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    while (length > 0) {
        const int64_t offset = m_position % kChunkBytes;
        const int64_t part = std::min(length, kChunkBytes - offset);
        uint8_t*& chunk = m_chunks[m_position / kChunkBytes];
        if (chunk == nullptr)
            chunk = new uint8_t[kChunkBytes];
        std::memcpy(chunk + offset, from, size_t(part));
        from += part;
        m_position += part;
        length -= part;
    }
    m_size = m_position;
    return 1;
}

int MemoryMediaStream::tell(int64_t* position) {
    *position = m_position;
    return m_position >= 0 ? 1 : 0;
}

int MemoryMediaStream::size(int64_t* size) {
    *size = m_size;
    return m_size >= 0 ? 1 : 0;
}
