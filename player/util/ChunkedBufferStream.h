// ChunkedBufferStream: a byte stream in memory, kept in a chain of large
// chunks (multiples of 64 KiB). The buffer of sockets, URL streams, file
// streams and the debugger connection. Chunks that the reader has passed are
// moved to the tail and reused; the chunks are freed when the stream is reset
// after it grew past 8192 bytes. Offsets count from the start of the head
// chunk's data; a stream holds at most 2^31 - 1 bytes.
#pragma once

#include <atomic>
#include <cstdint>

#include "player/util/ByteStream.h"

// Data bytes in every chunk of every buffer stream of the process.
extern std::atomic<int64_t> streamChunkBytes;

class ChunkedBufferStream final : public ByteStream {
public:
    static constexpr int32_t kMinimumCapacity = 8192;
    static constexpr int64_t kChunkGranularity = 65536;

    ChunkedBufferStream() = default;
    ~ChunkedBufferStream() override { freeAll(); }
    ChunkedBufferStream(const ChunkedBufferStream&) = delete;
    ChunkedBufferStream& operator=(const ChunkedBufferStream&) = delete;

    int write(const void* data, int32_t n) override;
    int skip(int32_t n) override;
    bool isPastEnd() const override { return m_readOffset == m_writeOffset; }
    int32_t available() const override { return m_writeOffset - m_readOffset; }
    // The low word of the value is the limit of growth by doubling.
    void setLimit(int64_t limit) override { m_limit = limit == 0 ? -1 : int32_t(limit); }
    int64_t length() const override { return 0; }
    int32_t read(void* destination, int32_t n, bool peek) override;
    void reset() override;
    void seek(int64_t) override {}
    int64_t readPosition() const override { return 0; }

    // The unread bytes that follow the reader in one chunk (none when
    // nothing is left), for writers that hand bytes on chunk by chunk.
    int32_t unreadRun(const uint8_t** bytes) const;
    // Frees every chunk; the stream is empty afterwards.
    void freeAll();

    int64_t capacity() const { return m_capacity; }
    int32_t limit() const { return m_limit; }
    int32_t readOffset() const { return m_readOffset; }
    int32_t writeOffset() const { return m_writeOffset; }
    int chunkCount() const;

private:
    struct Chunk {
        Chunk* next;
        int32_t size;  // data bytes after the header
        uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    };

    // Adds chunks until `extra` more bytes fit; false when one cannot be
    // allocated.
    bool ensureCapacity(int64_t extra);
    // Moves the chunks wholly before the reader to the tail for reuse,
    // shifting the offsets.
    void recycleReadChunks();

    Chunk* m_head = nullptr;
    Chunk* m_tail = nullptr;
    int64_t m_capacity = 0;
    int32_t m_limit = -1;
    int32_t m_readOffset = 0;
    int32_t m_writeOffset = 0;
};
