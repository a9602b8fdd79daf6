// P2PBuffer: the bytes every packet, message and option is built and read
// in. A buffer either owns memory it grows on demand, or wraps memory that
// belongs to somebody else (an incoming datagram).
//
// A growable buffer keeps no spare room: each lengthening reallocates to
// the exact new length (the allocator's size classes absorb the cost);
// shortening keeps the memory. A buffer that cannot grow (a wrapped
// datagram) is never lengthened past the memory behind it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PBuffer : public P2PObject {
public:
    // Modes of init, summed.
    enum Mode : int { kWrap = 1, kOwn = 2, kGrowable = 4, kBounded = 8 };

    P2PBuffer() = default;
    // As empty, then init; aborts the process when init fails.
    P2PBuffer(const void* source, uint32_t length, int mode);
    ~P2PBuffer() override;

    // 0 when the buffer already has data or kWrap comes with no source.
    // kWrap keeps the caller's memory (neither copied nor owned); otherwise
    // `length` zeroed bytes are allocated (owned, growable) and the source,
    // when given, is copied in. kOwn, kGrowable and kBounded then add their
    // flags.
    virtual int init(const void* source, uint32_t length, int mode);

    uint8_t* data() const { return m_data; }
    uint32_t length() const { return m_length; }

    // Without data: a zeroed owned growable buffer of n bytes. A bounded
    // buffer refuses n above its capacity, a buffer that cannot grow n above
    // the memory behind it; a growable one reallocates and zero-fills.
    int setLength(uint32_t n);
    // 0 for a count that would wrap the length past 32 bits.
    int extend(uint32_t count) { return count > UINT32_MAX - m_length ? 0 : setLength(m_length + count); }
    // Copies `count` bytes to the end; a null source only lengthens.
    int append(const void* bytes, uint32_t count);
    int appendBuffer(const P2PBuffer* other);
    // Pairs of hexadecimal digits, high nibble first; 0 for an odd length
    // or a character that is no digit (the buffer then keeps its old
    // length). A null text appends nothing and answers 1.
    int appendHexText(const char* text);
    // Two lower-case digits a byte; a null source writes '0's.
    int appendHex(const void* bytes, uint32_t count);
    int appendHexOfBuffer(const P2PBuffer* other);

    // h = h × 65587 + b over the bytes taken as signed, modulo 2^32.
    uint32_t hash() const;
    static uint32_t hashBytes(const uint8_t* bytes, uint32_t count);
    // −1, 0 or 1: unsigned bytes, then lengths. A null source with a count
    // compares as 1.
    int compareBytes(const void* bytes, uint32_t count) const;
    int compareBuffer(const P2PBuffer* other) const;
    bool equalsBytes(const void* bytes, uint32_t count) const { return compareBytes(bytes, count) == 0; }
    bool equalsBuffer(const P2PBuffer* other) const;

private:
    enum Flag : uint8_t { kOwned = 1, kGrows = 2, kBound = 4 };

    uint8_t* m_data = nullptr;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
    uint8_t m_flags = 0;
};

// Comparators of buffer sets: by hash (unsigned), told apart by contents.
int bufferHashLess(const void* a, const void* b);
int bufferEqual(const void* a, const void* b);

// The 16-bit ones'-complement checksum of a byte run (pairs big-endian, a
// last odd byte added as its plain value).
uint16_t internetChecksum(const void* bytes, uint32_t count);
