#include "net/p2p/rtmfp/RtmfpAddress.h"

#include <cstring>

RtmfpAddress::RtmfpAddress(const P2PAddress& address) {
    size_t length = sizeof m_storage;
    if (address.copySockaddr(m_storage, &length))
        m_origin = address.origin();
}

RtmfpAddress RtmfpAddress::fromBytes(const uint8_t* address, uint32_t length, uint16_t port) {
    RtmfpAddress out;
    if (length == 4) {
        out.m_storage[0] = 16;
        out.m_storage[1] = P2PAddress::kFamilyIPv4;
        std::memcpy(out.m_storage + 4, address, 4);
    } else if (length == 16) {
        out.m_storage[0] = 28;
        out.m_storage[1] = P2PAddress::kFamilyIPv6;
        std::memcpy(out.m_storage + 8, address, 16);
    } else {
        return out;
    }
    out.m_storage[2] = uint8_t(port >> 8);
    out.m_storage[3] = uint8_t(port);
    return out;
}

void RtmfpAddress::toP2P(P2PAddress* out) const {
    if (isValid()) {
        out->setSockaddr(m_storage);
        out->setOrigin(m_origin);
    }
}

std::string RtmfpAddress::key() const {
    std::string key;
    key.push_back(char(family()));
    key.append(reinterpret_cast<const char*>(m_storage + 2), 2);
    key.append(reinterpret_cast<const char*>(addressBytes()), addressLength());
    return key;
}

std::string RtmfpAddress::toWire() const {
    P2PAddress address;
    toP2P(&address);
    uint8_t bytes[19];
    const int length = address.toWire(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), size_t(length > 0 ? length : 0));
}

int RtmfpAddress::fromWire(const uint8_t* bytes, const uint8_t* limit) {
    P2PAddress address;
    const int read = address.fromWire(bytes, limit);
    if (read > 0)
        *this = RtmfpAddress(address);
    return read;
}

std::string RtmfpAddress::toText() const {
    P2PAddress address;
    toP2P(&address);
    char text[P2PAddress::kTextSize];
    return address.toText(text, false) > 0 ? std::string(text) : std::string();
}
