// P2PMulticastAddress: one IP multicast address a group specifier names: the
// group address with its port and, for source-specific reception, the
// source address. Sets of them order by group address, then source.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PAddress.h"
#include "net/p2p/support/P2PObject.h"

class P2PGroup;

class P2PMulticastAddress : public P2PObject {
public:
    static constexpr uint16_t kLowestPort = 1024;

    // From a specifier's address value (IPv4 or IPv6 group address, a
    // big-endian port, an optional source of the same family). Null for
    // any other length, a port below 1024, or a group address that is not
    // a multicast one: content must not make us send to a unicast host.
    static P2PMulticastAddress* fromValue(const uint8_t* value, uint32_t length);

    const P2PAddress& groupAddress() const { return m_group; }
    // Null for an address that has no source.
    const P2PAddress* sourceAddress() const { return m_hasSource ? &m_source : nullptr; }

    // The group that added the address (retained), until it lets go.
    P2PGroup* group() const { return m_owner; }
    void setGroup(P2PGroup* group);
    // -1 until the manager registers the address / opens its socket.
    int32_t registrationId() const { return m_registrationId; }
    void setRegistrationId(int32_t id) { m_registrationId = id; }
    int32_t socketHandle() const { return m_socketHandle; }
    void setSocketHandle(int32_t handle) { m_socketHandle = handle; }

    ~P2PMulticastAddress() override;

    // Group address first, then source (none before any source).
    static int compare(const P2PMulticastAddress& a, const P2PMulticastAddress& b);
    static bool equal(const P2PMulticastAddress& a, const P2PMulticastAddress& b) { return compare(a, b) == 0; }

private:
    P2PAddress m_group;
    P2PAddress m_source;
    bool m_hasSource = false;
    P2PGroup* m_owner = nullptr;
    int32_t m_registrationId = -1;
    int32_t m_socketHandle = -1;
};
