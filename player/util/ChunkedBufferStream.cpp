#include "player/util/ChunkedBufferStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "memory/SystemMalloc.h"

std::atomic<int64_t> streamChunkBytes{0};

bool ChunkedBufferStream::ensureCapacity(int64_t extra) {
    int64_t doubled = 2 * m_capacity;
    if (m_limit >= 0)
        doubled = std::min<int64_t>(doubled, m_limit);
    const int64_t target = std::max(doubled, std::max<int64_t>(m_capacity + extra, kMinimumCapacity));
    while (m_capacity < target) {
        const int64_t header = int64_t(sizeof(Chunk));
        const int64_t total =
            (target - m_capacity + header + kChunkGranularity - 1) / kChunkGranularity * kChunkGranularity;
        Chunk* chunk = static_cast<Chunk*>(TXgc::systemMalloc(size_t(total), TXgc::kSystemMallocCanFail));
        if (chunk == nullptr)
            return false;
        chunk->next = nullptr;
        chunk->size = int32_t(total - header);
        m_capacity += chunk->size;
        streamChunkBytes += chunk->size;
        if (m_tail != nullptr)
            m_tail->next = chunk;
        else
            m_head = chunk;
        m_tail = chunk;
    }
    return true;
}

int ChunkedBufferStream::write(const void* data, int32_t n) {
    if (n <= 0)
        return n == 0 ? 1 : 0;
    // Offsets are 32-bit: a write past 2^31 - 1 bytes is refused rather than
    // wrapped.
    if (int64_t(m_writeOffset) + n > INT32_MAX)
        return 0;
    if (m_writeOffset + int64_t(n) >= m_capacity && !ensureCapacity(n))
        return 0;
    Chunk* chunk = m_head;
    int64_t offset = m_writeOffset;
    while (offset >= chunk->size) {
        offset -= chunk->size;
        chunk = chunk->next;
    }
    const uint8_t* from = static_cast<const uint8_t*>(data);
    int32_t left = n;
    while (left > 0) {
        const int32_t part = std::min<int64_t>(left, chunk->size - offset);
        std::memcpy(chunk->data() + offset, from, size_t(part));
        from += part;
        left -= part;
        chunk = chunk->next;
        offset = 0;
    }
    m_writeOffset += n;
    return 1;
}

int32_t ChunkedBufferStream::read(void* destination, int32_t n, bool peek) {
    if (destination == nullptr || n <= 0)
        return 0;
    n = std::min(n, available());
    uint8_t* to = static_cast<uint8_t*>(destination);
    Chunk* chunk = m_head;
    int32_t offset = m_readOffset;
    while (chunk != nullptr && offset >= chunk->size) {
        offset -= chunk->size;
        chunk = chunk->next;
    }
    int32_t left = n;
    while (left > 0) {
        const int32_t part = std::min(left, chunk->size - offset);
        std::memcpy(to, chunk->data() + offset, size_t(part));
        to += part;
        left -= part;
        offset += part;
        if (peek) {
            chunk = chunk->next;
            offset = 0;
            continue;
        }
        m_readOffset += part;
        if (left > 0) {
            chunk = chunk->next;
            offset = 0;
            // Chunks read to their end while more is wanted go to the tail.
            recycleReadChunks();
        }
    }
    return n;
}

int ChunkedBufferStream::skip(int32_t n) {
    if (n < 0 || available() < n)
        return 0;
    if (available() == n) {
        reset();
        return 1;
    }
    m_readOffset += n;
    recycleReadChunks();
    return 1;
}

void ChunkedBufferStream::reset() {
    m_readOffset = 0;
    m_writeOffset = 0;
    if (m_capacity > kMinimumCapacity)
        freeAll();
}

int32_t ChunkedBufferStream::unreadRun(const uint8_t** bytes) const {
    Chunk* chunk = m_head;
    int32_t offset = m_readOffset;
    while (chunk != nullptr && offset >= chunk->size) {
        offset -= chunk->size;
        chunk = chunk->next;
    }
    if (chunk == nullptr || available() == 0) {
        *bytes = nullptr;
        return 0;
    }
    *bytes = chunk->data() + offset;
    return std::min(available(), chunk->size - offset);
}

void ChunkedBufferStream::freeAll() {
    while (m_head != nullptr) {
        Chunk* next = m_head->next;
        streamChunkBytes -= m_head->size;
        TXgc::systemFree(m_head);
        m_head = next;
    }
    m_tail = nullptr;
    m_capacity = 0;
    m_readOffset = 0;
    m_writeOffset = 0;
}

int ChunkedBufferStream::chunkCount() const {
    int count = 0;
    for (Chunk* chunk = m_head; chunk != nullptr; chunk = chunk->next)
        ++count;
    return count;
}

void ChunkedBufferStream::recycleReadChunks() {
    // The reader never passes the writer, so the chunk that holds unread
    // bytes or the writer's position stays at the head.
    while (m_head != m_tail && m_readOffset >= m_head->size) {
        Chunk* chunk = m_head;
        m_readOffset -= chunk->size;
        m_writeOffset -= chunk->size;
        m_head = chunk->next;
        chunk->next = nullptr;
        m_tail->next = chunk;
        m_tail = chunk;
    }
}
