// PipeBuffer: the locked ring in which a process's output waits for the
// script to read it. The process's I/O thread fills it (writableSpan and
// commitWrite while the task runs; append, which grows it past its
// capacity, once the task has ended) and the main thread drains it.
//
// Every operation holds the lock for its whole body; the space listener is
// told about freed room after the lock is released, so the buffer's lock
// and the process's monitor are never held together.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/system/PlatformCriticalSection.h"

class BufferSpaceListener {
public:
    virtual void bufferSpaceChanged(uint32_t freeBytes, uint32_t bufferedBytes) = 0;

protected:
    ~BufferSpaceListener() = default;
};

class PipeBuffer {
public:
    static constexpr uint32_t kPipeCapacity = 32768;

    explicit PipeBuffer(uint32_t capacity = kPipeCapacity);
    virtual ~PipeBuffer();
    PipeBuffer(const PipeBuffer&) = delete;
    PipeBuffer& operator=(const PipeBuffer&) = delete;

    uint32_t count();
    uint32_t capacity();
    // Exactly `n` bytes in read order, or false (consuming nothing) when
    // fewer are buffered.
    bool take(void* destination, uint32_t n);
    // Drops every buffered byte.
    void reset();

    // Where the next bytes may be written without wrapping: up to the read
    // position, or to the end of the storage. Empty when full.
    struct Span {
        uint8_t* start;
        uint32_t length;
    };
    Span writableSpan();
    // `n` bytes of the span were filled. A reset since the span was handed
    // out drops them (the span's bytes no longer follow what is buffered).
    void commitWrite(uint32_t n);
    // Buffers `n` bytes more, growing the storage to hold exactly what is
    // buffered. False (nothing buffered) when the total would pass
    // 2^32 - 1 bytes.
    bool append(const void* bytes, uint64_t n);

    void setListener(BufferSpaceListener* listener);

private:
    PlatformCriticalSection m_lock;
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_capacity;
    uint32_t m_count = 0;
    uint32_t m_writePos = 0;
    uint32_t m_readPos = 0;
    BufferSpaceListener* m_listener = nullptr;
    bool m_spanValid = false;
};
