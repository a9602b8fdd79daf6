#include "net/p2p/support/P2PBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "net/p2p/support/ChecksumPairSums.h"
#include "net/p2p/support/P2PAlloc.h"

P2PBuffer::P2PBuffer(const void* source, uint32_t length, int mode) {
    if (!init(source, length, mode))
        std::abort();
}

P2PBuffer::~P2PBuffer() {
    if (m_flags & kOwned)
        p2pFree(m_data);
}

int P2PBuffer::init(const void* source, uint32_t length, int mode) {
    if (m_data != nullptr || ((mode & kWrap) && source == nullptr))
        return 0;
    m_length = length;
    m_capacity = length;
    if ((mode & kWrap) && source != nullptr) {
        m_data = static_cast<uint8_t*>(const_cast<void*>(source));
    } else {
        m_data = static_cast<uint8_t*>(p2pCalloc(length, 1));
        m_flags |= kOwned | kGrows;
        if (source != nullptr)
            std::memcpy(m_data, source, length);
    }
    if (mode & kOwn)
        m_flags |= kOwned;
    if (mode & kGrowable)
        m_flags |= kGrows;
    if (mode & kBounded)
        m_flags |= kBound;
    return 1;
}

int P2PBuffer::setLength(uint32_t n) {
    if (m_data == nullptr)
        return init(nullptr, n, 0);
    if ((m_flags & kBound) && n > m_capacity)
        return 0;
    if (!(m_flags & kGrows) && n > m_capacity)
        return 0;
    if ((m_flags & kGrows) && n > m_length) {
        auto* grown = static_cast<uint8_t*>(p2pRealloc(m_data, n));
        std::memset(grown + m_length, 0, n - m_length);
        m_data = grown;
    }
    m_length = n;
    return 1;
}

int P2PBuffer::append(const void* bytes, uint32_t count) {
    const uint32_t old = m_length;
    // A length past 32 bits would wrap into a shortening.
    if (count > UINT32_MAX - old || !setLength(old + count))
        return 0;
    if (bytes != nullptr && count > 0)
        std::memcpy(m_data + old, bytes, count);
    return 1;
}

int P2PBuffer::appendBuffer(const P2PBuffer* other) {
    return other != nullptr ? append(other->m_data, other->m_length) : 0;
}

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

int P2PBuffer::appendHexText(const char* text) {
    if (text == nullptr)
        return 1;
    const size_t characters = std::strlen(text);
    if (characters % 2 != 0)
        return 0;
    const uint32_t old = m_length;
    if (characters / 2 > UINT32_MAX - old || !extend(uint32_t(characters / 2)))
        return 0;
    for (size_t i = 0; i < characters; i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            setLength(old);
            return 0;
        }
        m_data[old + i / 2] = uint8_t(high << 4 | low);
    }
    return 1;
}

int P2PBuffer::appendHex(const void* bytes, uint32_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const uint32_t old = m_length;
    if (count > (UINT32_MAX - old) / 2 || !extend(2 * count))
        return 0;
    const auto* in = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t b = in != nullptr ? in[i] : 0;
        m_data[old + 2 * i] = uint8_t(kDigits[b >> 4]);
        m_data[old + 2 * i + 1] = uint8_t(kDigits[b & 15]);
    }
    return 1;
}

int P2PBuffer::appendHexOfBuffer(const P2PBuffer* other) {
    return other != nullptr ? appendHex(other->m_data, other->m_length) : 0;
}

uint32_t P2PBuffer::hashBytes(const uint8_t* bytes, uint32_t count) {
    uint32_t h = 0;
    for (uint32_t i = 0; i < count; i++)
        h = h * 65587u + uint32_t(int32_t(int8_t(bytes[i])));
    return h;
}

uint32_t P2PBuffer::hash() const {
    return m_data != nullptr ? hashBytes(m_data, m_length) : 0;
}

int P2PBuffer::compareBytes(const void* bytes, uint32_t count) const {
    if (count > 0 && bytes == nullptr)
        return 1;
    const uint32_t common = std::min(m_length, count);
    if (common > 0) {
        const int order = std::memcmp(m_data, bytes, common);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (m_length == count)
        return 0;
    return m_length < count ? -1 : 1;
}

int P2PBuffer::compareBuffer(const P2PBuffer* other) const {
    return other != nullptr ? compareBytes(other->m_data, other->m_length) : -1;
}

bool P2PBuffer::equalsBuffer(const P2PBuffer* other) const {
    return other != nullptr && compareBytes(other->m_data, other->m_length) == 0;
}

int bufferHashLess(const void* a, const void* b) {
    return static_cast<const P2PBuffer*>(a)->hash() < static_cast<const P2PBuffer*>(b)->hash();
}

int bufferEqual(const void* a, const void* b) {
    return static_cast<const P2PBuffer*>(a)->equalsBuffer(static_cast<const P2PBuffer*>(b));
}

// The fold of the byte-pair sum S answers ~0 for S = 0 only (all bytes
// zero) and otherwise ~(S mod 0xFFFF, with 0xFFFF for 0), which is what it
// is computed as here: 2^16 is 1 modulo 0xFFFF, so the sum of the
// little-endian pairs is that of the words they form, and a big-endian
// pair is a little-endian one turned by 8 bits, which is a product by 2^8.
uint16_t internetChecksum(const void* bytes, uint32_t count) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    const uint64_t little = checksum::pairSum(in, count & ~uint32_t(1));
    const uint32_t odd = count & 1 ? in[count - 1] : 0;
    if (little == 0 && odd == 0)
        return 0xFFFF;
    uint32_t pairs = uint32_t(little % 0xFFFF);
    pairs = (pairs << 8 | pairs >> 8) & 0xFFFF;
    const uint32_t sum = (pairs + odd) % 0xFFFF;
    return uint16_t(~(sum == 0 ? 0xFFFF : sum));
}
