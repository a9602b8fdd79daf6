// ContentBlockBuffer: bytes gathered into one block as they arrive, for
// loads that read their data whole at the end (debug information). The
// block grows to what is needed plus 2049 bytes, so many small chunks cost
// few copies; a total that cannot be held fails the buffer for good.
#pragma once

#include <cstdint>

class ContentBlockBuffer {
public:
    static constexpr int32_t kGrowthMargin = 2049;

    ContentBlockBuffer() = default;
    ~ContentBlockBuffer();
    ContentBlockBuffer(const ContentBlockBuffer&) = delete;
    ContentBlockBuffer& operator=(const ContentBlockBuffer&) = delete;

    // Appends the bytes; the new length. A failed buffer ignores them.
    int32_t append(const uint8_t* bytes, int32_t length);
    // Frees the block: no bytes, not failed.
    void release();

    const uint8_t* data() const { return m_data; }
    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }
    // The bytes could not be held (too many, or no memory).
    bool failed() const { return m_failed; }

private:
    uint8_t* m_data = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
    bool m_failed = false;
};
