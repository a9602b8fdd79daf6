// MpegRingBuffer: the 10000-byte ring a streamed MP3 passes through on its
// way to whole frames: slices are pushed as they arrive, frame headers are
// peeked at without consuming, and whole frames are read out.
#pragma once

#include <cstddef>
#include <cstdint>

class MpegRingBuffer {
public:
    static constexpr size_t kCapacity = 10000;

    size_t size() const { return m_size; }
    size_t freeRoom() const { return kCapacity - m_size; }
    // Stores the bytes; 0 and nothing stored when they do not fit in the
    // free room (n not smaller than it), else n.
    size_t push(const uint8_t* bytes, size_t n);
    // Copies n bytes at `offset` from the read index without consuming
    // them; 0 unless all n lie inside the buffered data, else n.
    size_t peekAt(size_t offset, uint8_t* bytes, size_t n) const;
    // Copies up to n buffered bytes (null: none are copied), consuming them
    // when `consume`; answers the count.
    size_t read(uint8_t* bytes, size_t n, bool consume);

private:
    uint8_t m_storage[kCapacity] = {};
    size_t m_write = 0;
    size_t m_read = 0;
    size_t m_size = 0;
};
