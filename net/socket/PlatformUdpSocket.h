// PlatformUdpSocket: one non-blocking UDP descriptor for datagram sockets,
// peer-to-peer transport and proxy discovery. Options report whether every
// setsockopt succeeded; with no socket open they fail.
#pragma once

#include <ifaddrs.h>

#include <cstdint>
#include <memory>
#include <string>

#include "net/socket/SocketAddress.h"

class PlatformUdpSocket {
public:
    PlatformUdpSocket() = default;
    ~PlatformUdpSocket() { close(); }
    PlatformUdpSocket(const PlatformUdpSocket&) = delete;
    PlatformUdpSocket& operator=(const PlatformUdpSocket&) = delete;

    // Where sendDiscovery sends: 255.255.255.255 and ff02::1 unless a test
    // moves them (to loopback).
    static void setDiscoveryDestinations(const char* ipv4, const char* ipv6);

    bool isOpen() const { return m_descriptor != -1; }
    int descriptor() const { return m_descriptor; }
    // A non-blocking datagram socket of the family (AF_INET or AF_INET6)
    // with a 256 KiB receive buffer.
    bool open(int family);
    bool close();
    // recvfrom's count (0 when nothing waits); the sender when it fits.
    int32_t receiveFrom(uint8_t* buffer, int32_t size, SocketAddress& sender);
    // Never broadcast; sendto's count, 0 when the option cannot be set.
    int32_t sendTo(const uint8_t* data, int32_t length, const SocketAddress& address);
    // On a socket that is not open only: a broadcast (IPv4) or all-nodes
    // multicast (IPv6) to the port; the first count that did not fail, 0
    // when nothing went.
    int32_t sendDiscovery(const uint8_t* data, int32_t length, int32_t port, int family);
    bool bind(const SocketAddress& address);
    bool setReuse(bool reuse);
    // The group must have the socket's family.
    bool setMembership(bool join, const SocketAddress& group);
    bool joinSourceGroup(const SocketAddress& group, const SocketAddress& source);
    int32_t localPort() const;

    // The addresses of the device's interfaces of the family (AF_INET,
    // AF_INET6, or 0 for both), loopback included, each with this socket's
    // local port (0 when it is not open); false, with none, when there are
    // none or the list cannot be read.
    bool listInterfaceAddresses(int family, std::unique_ptr<SocketAddress[]>& addresses, int32_t& count) const;
    // Where the interface list comes from: getifaddrs and freeifaddrs
    // unless a test installs others (null functions restore them).
    using InterfaceLister = int (*)(ifaddrs** list);
    using InterfaceListFree = void (*)(ifaddrs* list);
    static void setInterfaceLister(InterfaceLister lister, InterfaceListFree release);

private:
    int m_family = 0;
    int m_descriptor = -1;
    bool m_blocking = true;
};
