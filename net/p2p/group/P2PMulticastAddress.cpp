#include "net/p2p/group/P2PMulticastAddress.h"

#include <cstring>

#include "net/p2p/group/P2PGroup.h"

namespace {

// The phone's socket-address layout for one family: length, family, port,
// then the address where the family keeps it.
bool fillMulticastSockaddr(P2PAddress* out, bool ipv6, const uint8_t* address, uint16_t port) {
    uint8_t raw[P2PAddress::kIPv6Length] = {};
    raw[0] = uint8_t(ipv6 ? P2PAddress::kIPv6Length : P2PAddress::kIPv4Length);
    raw[1] = ipv6 ? P2PAddress::kFamilyIPv6 : P2PAddress::kFamilyIPv4;
    raw[2] = uint8_t(port >> 8);
    raw[3] = uint8_t(port);
    if (ipv6)
        std::memcpy(raw + 8, address, 16);
    else
        std::memcpy(raw + 4, address, 4);
    return out->setSockaddr(raw) != 0;
}

int compareMulticastEndpoint(const P2PAddress& a, const P2PAddress& b) {
    if (a.family() != b.family())
        return a.family() < b.family() ? -1 : 1;
    if (int order = std::memcmp(a.addressBytes(), b.addressBytes(), a.addressLength()))
        return order < 0 ? -1 : 1;
    if (a.port() != b.port())
        return a.port() < b.port() ? -1 : 1;
    return 0;
}

}  // namespace

P2PMulticastAddress* P2PMulticastAddress::fromValue(const uint8_t* value, uint32_t length) {
    if (value == nullptr)
        return nullptr;
    bool ipv6;
    bool withSource;
    switch (length) {
    case 6: ipv6 = false, withSource = false; break;
    case 10: ipv6 = false, withSource = true; break;
    case 18: ipv6 = true, withSource = false; break;
    case 34: ipv6 = true, withSource = true; break;
    default: return nullptr;
    }
    const uint32_t size = ipv6 ? 16 : 4;
    const uint16_t port = uint16_t(value[size] << 8 | value[size + 1]);
    if (port < kLowestPort)
        return nullptr;
    // 224.0.0.0/4 and ff00::/8.
    if (ipv6 ? value[0] != 0xFF : (value[0] & 0xF0) != 0xE0)
        return nullptr;
    auto* address = new P2PMulticastAddress;
    bool ok = fillMulticastSockaddr(&address->m_group, ipv6, value, port);
    if (ok && withSource) {
        address->m_hasSource = true;
        ok = fillMulticastSockaddr(&address->m_source, ipv6, value + size + 2, 0);
    }
    if (!ok) {
        release(address);
        return nullptr;
    }
    return address;
}

int P2PMulticastAddress::compare(const P2PMulticastAddress& a, const P2PMulticastAddress& b) {
    if (int order = compareMulticastEndpoint(a.m_group, b.m_group))
        return order;
    if (a.m_hasSource != b.m_hasSource)
        return a.m_hasSource ? 1 : -1;
    return a.m_hasSource ? compareMulticastEndpoint(a.m_source, b.m_source) : 0;
}

P2PMulticastAddress::~P2PMulticastAddress() { setGroup(nullptr); }

void P2PMulticastAddress::setGroup(P2PGroup* group) {
    if (group)
        retain(group);
    if (m_owner)
        release(m_owner);
    m_owner = group;
}
