#include "net/p2p/support/P2PAddress.h"

#include <cstdio>
#include <cstring>

#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PList.h"

namespace {

constexpr uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

size_t lengthOfFamily(uint8_t family) {
    return family == P2PAddress::kFamilyIPv4   ? P2PAddress::kIPv4Length
           : family == P2PAddress::kFamilyIPv6 ? P2PAddress::kIPv6Length
                                               : 0;
}

size_t addressOffset(uint8_t family) {
    return family == P2PAddress::kFamilyIPv4 ? 4 : 8;
}

}  // namespace

int P2PAddress::setSockaddr(const uint8_t* raw) {
    if (raw == nullptr)
        return 0;
    const size_t length = lengthOfFamily(raw[1]);
    if (length == 0)
        return 0;
    std::memset(m_storage, 0, sizeof m_storage);
    std::memcpy(m_storage, raw, length);
    m_storage[0] = uint8_t(length);
    return 1;
}

int P2PAddress::assign(const P2PAddress* other) {
    if (other == nullptr || !other->hasAddress())
        return 0;
    return setSockaddr(other->m_storage);
}

int P2PAddress::copySockaddr(uint8_t* destination, size_t* length) const {
    const size_t size = sockaddrLength();
    if (size == 0 || (length != nullptr && *length < size))
        return 0;
    if (destination != nullptr)
        std::memcpy(destination, m_storage, size);
    if (length != nullptr)
        *length = size;
    return 1;
}

size_t P2PAddress::sockaddrLength() const {
    return lengthOfFamily(family());
}

size_t P2PAddress::addressLength() const {
    return family() == kFamilyIPv4 ? 4 : family() == kFamilyIPv6 ? 16 : 0;
}

const uint8_t* P2PAddress::addressBytes() const {
    return hasAddress() ? m_storage + addressOffset(family()) : nullptr;
}

uint16_t P2PAddress::port() const {
    return hasAddress() ? uint16_t(m_storage[2] << 8 | m_storage[3]) : 0;
}

int P2PAddress::setPort(uint16_t port) {
    if (!hasAddress())
        return 0;
    m_storage[2] = uint8_t(port >> 8);
    m_storage[3] = uint8_t(port);
    return 1;
}

int P2PAddress::canConvertTo(uint8_t target) const {
    if (target == family())
        return 1;
    if (family() == kFamilyIPv6 && target == kFamilyIPv4)
        return std::memcmp(m_storage + 8, kMappedPrefix, sizeof kMappedPrefix) == 0;
    if (family() == kFamilyIPv4 && target == kFamilyIPv6)
        return 1;
    return 0;
}

int P2PAddress::setFamily(uint8_t target, int convert) {
    if (target == family())
        return 1;
    if (target != kFamilyIPv4 && target != kFamilyIPv6)
        return 0;
    if (convert && !canConvertTo(target))
        return 0;
    uint8_t address[16] = {};
    if (convert) {
        if (target == kFamilyIPv6) {
            std::memcpy(address, kMappedPrefix, sizeof kMappedPrefix);
            std::memcpy(address + 12, m_storage + 4, 4);
        } else {
            std::memcpy(address, m_storage + 20, 4);
        }
    }
    const uint8_t port[2] = {m_storage[2], m_storage[3]};
    std::memset(m_storage, 0, sizeof m_storage);
    m_storage[0] = uint8_t(lengthOfFamily(target));
    m_storage[1] = target;
    m_storage[2] = port[0];
    m_storage[3] = port[1];
    if (convert)
        std::memcpy(m_storage + addressOffset(target), address, target == kFamilyIPv4 ? 4 : 16);
    return 1;
}

int P2PAddress::toWire(uint8_t* out) const {
    if (!hasAddress()) {
        std::memset(out, 0, 7);
        return 7;
    }
    const size_t length = addressLength();
    out[0] = uint8_t(m_origin | (family() == kFamilyIPv6 ? 0x80 : 0));
    std::memcpy(out + 1, addressBytes(), length);
    out[1 + length] = m_storage[2];
    out[2 + length] = m_storage[3];
    return int(3 + length);
}

int P2PAddress::fromWire(const uint8_t* bytes, const uint8_t* limit) {
    if (bytes == nullptr)
        return 0;
    if (limit == nullptr)
        limit = bytes + 19;
    if (limit <= bytes)
        return 0;
    const bool ipv6 = bytes[0] & 0x80;
    const size_t length = ipv6 ? 16 : 4;
    if (size_t(limit - bytes) < 3 + length)
        return 0;
    std::memset(m_storage, 0, sizeof m_storage);
    m_origin = bytes[0] & 3;
    const uint8_t target = ipv6 ? kFamilyIPv6 : kFamilyIPv4;
    m_storage[0] = uint8_t(lengthOfFamily(target));
    m_storage[1] = target;
    std::memcpy(m_storage + addressOffset(target), bytes + 1, length);
    m_storage[2] = bytes[1 + length];
    m_storage[3] = bytes[2 + length];
    return int(3 + length);
}

namespace {

int writeIPv4(char* out, const uint8_t* a) {
    return std::sprintf(out, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
}

int writeIPv6(char* out, const uint8_t* a) {
    uint16_t groups[8];
    for (int i = 0; i < 8; i++)
        groups[i] = uint16_t(a[2 * i] << 8 | a[2 * i + 1]);
    // The longest run of at least two zero groups (the first of equals).
    int runStart = -1;
    int runLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            i++;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0)
            j++;
        if (j - i > runLength) {
            runStart = i;
            runLength = j - i;
        }
        i = j;
    }
    if (runLength < 2)
        runStart = -1, runLength = 0;
    const bool ipv4Tail = runStart == 0 && (runLength == 6 || (runLength == 5 && groups[5] == 0xFFFF));
    char* p = out;
    for (int i = 0; i < 8;) {
        if (i == runStart) {
            *p++ = ':';
            i += runLength;
            if (i == 8)
                *p++ = ':';
            continue;
        }
        if (i > 0)
            *p++ = ':';
        if (i == 6 && ipv4Tail) {
            p += writeIPv4(p, a + 12);
            break;
        }
        p += std::sprintf(p, "%x", groups[i]);
        i++;
    }
    *p = 0;
    return int(p - out);
}

}  // namespace

int P2PAddress::toText(char* out, bool withoutPort) const {
    if (!hasAddress())
        return 0;
    char* p = out;
    const bool ipv6 = family() == kFamilyIPv6;
    if (ipv6 && !withoutPort)
        *p++ = '[';
    p += ipv6 ? writeIPv6(p, addressBytes()) : writeIPv4(p, addressBytes());
    if (!withoutPort)
        p += std::sprintf(p, ipv6 ? "]:%u" : ":%u", port());
    *p = 0;
    return int(p - out);
}

uint32_t P2PAddress::hash() const {
    if (!hasAddress())
        return 0;
    uint8_t image[kIPv6Length] = {};
    image[1] = family();
    image[2] = m_storage[2];
    image[3] = m_storage[3];
    const size_t offset = addressOffset(family());
    std::memcpy(image + offset, m_storage + offset, addressLength());
    return P2PBuffer::hashBytes(image, uint32_t(sockaddrLength()));
}

bool P2PAddress::equal(const P2PAddress* other) const {
    return other != nullptr && hasAddress() && family() == other->family() && port() == other->port() &&
           std::memcmp(addressBytes(), other->addressBytes(), addressLength()) == 0;
}

P2PList* P2PAddress::makeAddressList(const uint8_t* const* raw, size_t count) {
    if (raw == nullptr && count > 0)
        return nullptr;
    auto* list = new P2PList(retainIfNotNull, release);
    for (size_t i = 0; i < count; i++) {
        auto* address = new P2PAddress;
        if (address->setSockaddr(raw[i]))
            list->append(address);
        release(address);
    }
    return list;
}

int addressHashLess(const void* a, const void* b) {
    return static_cast<const P2PAddress*>(a)->hash() < static_cast<const P2PAddress*>(b)->hash();
}

int addressEqual(const void* a, const void* b) {
    return static_cast<const P2PAddress*>(a)->equal(static_cast<const P2PAddress*>(b));
}
