// GrowableBuffer: the little-endian output block in which the script debugger
// and the loaded-movie code build their messages before sending them. Values
// are appended at the end; sent bytes are removed from the front.
// Unrelated to the big-endian record buffer of the AMF code.
#pragma once

#include <cstddef>
#include <cstdint>

class ScriptAtom;

namespace Nerith {
class String;
}

class GrowableBuffer {
public:
    static constexpr size_t kInitialCapacity = 1024;

    GrowableBuffer();
    virtual ~GrowableBuffer();
    GrowableBuffer(const GrowableBuffer&) = delete;
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;

    const uint8_t* data() const { return m_data; }
    size_t capacity() const { return m_capacity; }
    size_t length() const { return m_length; }

    // Room for n more bytes: a full block grows to n + 2 × length + 8192.
    // Sizes are 64-bit, so a large length cannot wrap the new capacity.
    void ensure(size_t n);

    // ---- Appending (integers lowest byte first) ----
    void putU8(uint8_t value);
    void putU16(uint16_t value);
    void putU32(uint32_t value);
    void putBytes(const void* bytes, size_t n);
    // The text and its NUL; a null text puts a single 0.
    void putCString(const char* text);
    // UTF-8 and a NUL; a null or empty string puts a single 0.
    void putVmString(Nerith::String* string);
    // A legacy string value's UTF-8 and a NUL; any other value a single 0.
    void putAtomString(ScriptAtom value);

    // ---- Removing ----
    // Drops the first n bytes; n at or past the length empties the buffer.
    void eraseFront(size_t n);
    // Zeroes the whole block and empties the buffer.
    void clear();

private:
    uint8_t* m_data;
    size_t m_capacity;
    size_t m_length;
};
