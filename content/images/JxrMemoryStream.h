// JxrMemoryStream: the byte stream under the JPEG XR container reader and
// writer: either read-only bytes someone else owns, or a buffer of its own
// that writes grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class JxrMemoryStream {
public:
    JxrMemoryStream() = default;
    // Over `length` bytes that stay the caller's.
    JxrMemoryStream(const uint8_t* external, int32_t length) : m_external(external), m_length(length) {}
    virtual ~JxrMemoryStream() = default;
    JxrMemoryStream(const JxrMemoryStream&) = delete;
    JxrMemoryStream& operator=(const JxrMemoryStream&) = delete;

    // Bytes copied, stopping at the length. With no bytes at all it yields
    // 0xFF bytes and does not advance.
    int32_t read(uint8_t* destination, int32_t count);
    // whence 0: from the start, 1: from the position, 2: back from the
    // length. Past the end an own buffer grows to the position plus one;
    // external bytes stop at their last byte. The new position.
    int32_t seek(int32_t offset, int whence);
    // Bytes written (none over external bytes); the length grows with
    // every byte written at or past it.
    int32_t write(const uint8_t* bytes, int32_t count);

    int32_t length() const { return m_length; }
    int32_t position() const { return m_position; }
    // The bytes, external or own (null before the first write).
    const uint8_t* data() const { return m_external != nullptr ? m_external : m_buffer.get(); }

private:
    // Room for `size` bytes in the own buffer, doubling as needed.
    bool reserve(int64_t size);

    const uint8_t* m_external = nullptr;
    std::unique_ptr<uint8_t[]> m_buffer;
    int32_t m_length = 0;
    int32_t m_position = 0;
    int32_t m_capacity = 0;
};
