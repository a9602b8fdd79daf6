#include "net/p2p/support/P2PBitArray.h"

#include <cstdlib>
#include <cstring>

#include "net/p2p/support/P2PAlloc.h"

P2PBitArray::P2PBitArray(uint32_t bitLength) {
    if (!setBitLength(bitLength))
        std::abort();
}

P2PBitArray::P2PBitArray(const uint8_t* source, uint32_t count) {
    if ((source == nullptr && count > 0) || !assignBytes(source, count))
        std::abort();
}

P2PBitArray::~P2PBitArray() {
    p2pFree(m_bytes);
}

int P2PBitArray::assignBytes(const uint8_t* source, uint32_t count) {
    if ((source == nullptr && count > 0) || count > UINT32_MAX / 8 || !setBitLength(8 * count))
        return 0;
    if (count > 0)
        std::memcpy(m_bytes, source, count);
    return 1;
}

int P2PBitArray::setBitLength(uint32_t n) {
    static constexpr uint8_t kLastByteMask[8] = {0xFF, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};
    if (n == m_bitLength)
        return 1;
    const uint32_t oldBytes = byteLength();
    const uint32_t newBytes = uint32_t((uint64_t(n) + 7) / 8);
    if (newBytes != oldBytes) {
        if (m_bytes == nullptr) {
            m_bytes = static_cast<uint8_t*>(p2pCalloc(newBytes, 1));
        } else {
            m_bytes = static_cast<uint8_t*>(p2pRealloc(m_bytes, newBytes));
            if (newBytes > oldBytes)
                std::memset(m_bytes + oldBytes, 0, newBytes - oldBytes);
        }
    }
    if (newBytes <= oldBytes && newBytes > 0)
        m_bytes[newBytes - 1] &= kLastByteMask[n % 8];
    m_bitLength = n;
    return 1;
}

int P2PBitArray::setBit(int value, uint32_t k) {
    if (k >= m_bitLength)
        return 0;
    if (value)
        m_bytes[k / 8] |= uint8_t(1u << (k % 8));
    else
        m_bytes[k / 8] &= uint8_t(~(1u << (k % 8)));
    return 1;
}

bool P2PBitArray::testBit(uint32_t k) const {
    return k < m_bitLength && (m_bytes[k / 8] >> (k % 8)) & 1;
}
