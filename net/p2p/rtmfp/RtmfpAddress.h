// RtmfpAddress: a copyable socket address for the protocol's tables and
// queues (P2PAddress is a counted object and cannot be copied). It keeps
// P2PAddress's 28-byte socket-address layout and origin, and goes through
// P2PAddress for the wire and text forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "net/p2p/support/P2PAddress.h"

class RtmfpAddress {
public:
    RtmfpAddress() = default;
    explicit RtmfpAddress(const P2PAddress& address);
    // IPv4 (4 bytes) or IPv6 (16 bytes) and a port.
    static RtmfpAddress fromBytes(const uint8_t* address, uint32_t length, uint16_t port);

    bool isValid() const { return family() == P2PAddress::kFamilyIPv4 || family() == P2PAddress::kFamilyIPv6; }
    void toP2P(P2PAddress* out) const;
    uint8_t family() const { return m_storage[1]; }
    uint16_t port() const { return uint16_t(m_storage[2] << 8 | m_storage[3]); }
    const uint8_t* addressBytes() const { return m_storage + (family() == P2PAddress::kFamilyIPv4 ? 4 : 8); }
    uint32_t addressLength() const { return family() == P2PAddress::kFamilyIPv4 ? 4 : isValid() ? 16 : 0; }
    const uint8_t* sockaddr() const { return m_storage; }
    uint32_t sockaddrLength() const { return family() == P2PAddress::kFamilyIPv4 ? 16 : isValid() ? 28 : 0; }
    uint8_t origin() const { return m_origin; }
    void setOrigin(uint8_t origin) { m_origin = origin & 3; }
    // Family, port and address (not the origin).
    std::string key() const;
    // Equal keys.
    bool operator==(const RtmfpAddress& other) const {
        return family() == other.family() && port() == other.port() &&
               std::memcmp(addressBytes(), other.addressBytes(), addressLength()) == 0;
    }
    bool operator!=(const RtmfpAddress& other) const { return !(*this == other); }
    // 7 or 19 bytes.
    std::string toWire() const;
    // Bytes read, 0 when the field does not fit before the limit.
    int fromWire(const uint8_t* bytes, const uint8_t* limit);
    std::string toText() const;

private:
    uint8_t m_storage[P2PAddress::kIPv6Length] = {};
    uint8_t m_origin = 0;
};
