// P2PBitArray: a bit map, bit k in byte k / 8 at position k mod 8 (least
// significant first). It always holds exactly ceil(bitLength / 8) bytes,
// with the bits above bitLength kept 0.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PBitArray : public P2PObject {
public:
    P2PBitArray() = default;
    // Both abort the process when they cannot get memory (or are given a
    // null source with a count).
    explicit P2PBitArray(uint32_t bitLength);
    P2PBitArray(const uint8_t* source, uint32_t count);
    ~P2PBitArray() override;

    int assignBytes(const uint8_t* source, uint32_t count);
    // Growth zero-fills; shrinking clears the bits at n and above.
    int setBitLength(uint32_t n);
    uint32_t bitLength() const { return m_bitLength; }
    uint32_t byteLength() const { return (m_bitLength + 7) / 8; }
    const uint8_t* bytes() const { return m_bytes; }
    // 0 for k at or past the end.
    int setBit(int value, uint32_t k);
    bool testBit(uint32_t k) const;

private:
    uint8_t* m_bytes = nullptr;
    uint32_t m_bitLength = 0;
};
