// PoolBytes: the bytes of one byte-code block, as its pool sees them.
//
// A compiled-in block lies in read-only data of the executable and is only
// pointed at. A block that arrived at run time is copied into the tail of
// this object, so that the bytes live exactly as long as the pool that holds
// them: strings made lazily from the block point into these bytes, and the
// pool gives them their own copy before it dies (PoolObject::detachStrings).
//
// Positions inside a block are byte offsets from its first byte (the minor
// version word); offset 0 is never the position of an entry, so it stands
// for "no position".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace TXgc {
class GC;
}

namespace Nerith {

class PoolBytes {
public:
    // Bytes that stay for as long as the core does (compiled-in blocks):
    // strings made from them read them in place and are never given copies,
    // and an interned string can outlive every pool.
    static PoolBytes* wrapStatic(TXgc::GC* gc, const uint8_t* bytes, uint32_t length);
    // A private copy, freed by the collector with this object.
    static PoolBytes* copyOf(TXgc::GC* gc, const uint8_t* bytes, uint32_t length);

    const uint8_t* bytes() const { return m_bytes; }
    uint32_t length() const { return m_length; }
    std::span<const uint8_t> span() const { return {m_bytes, m_length}; }
    // Whether the bytes go away with this object.
    bool isCopy() const { return m_bytes == inlineBytes(); }

private:
    PoolBytes(const uint8_t* bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
    const uint8_t* inlineBytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }

    const uint8_t* m_bytes;
    uint32_t m_length;
};

}  // namespace Nerith
