// The buffer that holds a load's non-SWF bytes until their kind is known
// and the stream has ended. Its first allocation takes the expected total
// at once (a byte-for-byte image is then copied only once); later growth
// adds the larger of the chunk and a fifth of what is held. Sizes are
// 64-bit: a total the memory cannot hold fails the append instead of
// wrapping.
#pragma once

#include <cstddef>
#include <cstdint>

class ContentIntakeBuffer {
public:
    ContentIntakeBuffer() = default;
    ~ContentIntakeBuffer();
    ContentIntakeBuffer(const ContentIntakeBuffer&) = delete;
    ContentIntakeBuffer& operator=(const ContentIntakeBuffer&) = delete;

    // Appends the chunk. The first chunk allocates max(chunk, expected
    // total) bytes, or exactly the chunk when `exactFirst` (no expected
    // total, or a streamed sound). False, with nothing appended, when the
    // memory cannot be had.
    bool append(const uint8_t* bytes, size_t length, int64_t expectedTotal, bool exactFirst);
    // Frees the bytes (the buffer no longer exists).
    void release();
    // Keeps the allocation, drops the bytes held.
    void clear() { m_length = 0; }

    bool exists() const { return m_data != nullptr; }
    const uint8_t* data() const { return m_data; }
    size_t length() const { return m_length; }
    size_t capacity() const { return m_capacity; }

private:
    uint8_t* m_data = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
};
