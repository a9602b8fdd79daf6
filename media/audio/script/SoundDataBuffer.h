// SoundDataBuffer: the bytes a Sound loads (streamed or handed over in a
// ByteArray), in one buffer that doubles from 1024 bytes. Sizes are checked
// before they are computed: a sound's data stays below 2 GiB, and an append
// that would pass that (or find no memory) changes nothing and says so; the
// load then ends with "ioError".
//
// The mixer's output thread reads the bytes through the Sound's record: the
// owner grows and fills the buffer under the sound lock.
#pragma once

#include <cstdint>

class SoundDataBuffer {
public:
    static constexpr int32_t kInitialCapacity = 1024;
    // The most bytes a sound's data holds.
    static constexpr int64_t kMaxBytes = INT32_MAX;

    // `limit` bytes at most (tests lower it).
    explicit SoundDataBuffer(int64_t limit = kMaxBytes) : m_limit(limit) {}
    ~SoundDataBuffer();
    SoundDataBuffer(const SoundDataBuffer&) = delete;
    SoundDataBuffer& operator=(const SoundDataBuffer&) = delete;

    // Appends the bytes; false, with nothing changed, when the length would
    // pass the limit or memory runs out.
    bool append(const uint8_t* bytes, int32_t count);
    // An empty buffer made `length` zero bytes long, for its owner to fill;
    // running out of memory aborts.
    uint8_t* allocate(int32_t length);

    const uint8_t* data() const { return m_data; }
    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }

private:
    const int64_t m_limit;
    uint8_t* m_data = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
};
