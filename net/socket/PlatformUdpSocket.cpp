#include "net/socket/PlatformUdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "net/socket/SocketFunctions.h"

namespace {

constexpr int kReceiveBufferBytes = 262144;

std::string& discoveryIPv4() {
    static std::string destination = "255.255.255.255";
    return destination;
}

std::string& discoveryIPv6() {
    static std::string destination = "ff02::1";
    return destination;
}

PlatformUdpSocket::InterfaceLister g_interfaceLister = getifaddrs;
PlatformUdpSocket::InterfaceListFree g_interfaceListFree = freeifaddrs;

bool listedFamily(const ifaddrs& entry, int family) {
    if (entry.ifa_addr == nullptr)
        return false;
    const int found = entry.ifa_addr->sa_family;
    return family == 0 ? found == AF_INET || found == AF_INET6 : found == family;
}

bool setFlag(int descriptor, int level, int option, int value) {
    return setsockopt(descriptor, level, option, &value, sizeof value) == 0;
}

}  // namespace

void PlatformUdpSocket::setDiscoveryDestinations(const char* ipv4, const char* ipv6) {
    discoveryIPv4() = ipv4;
    discoveryIPv6() = ipv6;
}

bool PlatformUdpSocket::open(int family) {
    m_family = family;
    if (m_descriptor == -1) {
        m_descriptor = createPlatformSocket(family, SOCK_DGRAM, IPPROTO_UDP);
        if (m_descriptor < 0) {
            m_descriptor = -1;
            return false;
        }
    }
    m_blocking = false;
    fcntl(m_descriptor, F_SETFL, fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    setFlag(m_descriptor, SOL_SOCKET, SO_RCVBUF, kReceiveBufferBytes);
    return true;
}

bool PlatformUdpSocket::close() {
    if (m_descriptor == -1)
        return true;
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    ::shutdown(descriptor, SHUT_RDWR);
    return ::close(descriptor) == 0;
}

int32_t PlatformUdpSocket::receiveFrom(uint8_t* buffer, int32_t size, SocketAddress& sender) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    const ssize_t count =
        ::recvfrom(m_descriptor, buffer, size_t(size), 0, reinterpret_cast<sockaddr*>(&storage), &length);
    if (count >= 0)
        sender.set(&storage, int32_t(length));
    if (count == 0 && m_blocking)
        return -1;
    return int32_t(count);
}

int32_t PlatformUdpSocket::sendTo(const uint8_t* data, int32_t length, const SocketAddress& address) {
    if (!setFlag(m_descriptor, SOL_SOCKET, SO_BROADCAST, 0))
        return 0;
    return int32_t(::sendto(m_descriptor, data, size_t(length), MSG_NOSIGNAL, address.raw(), address.length()));
}

int32_t PlatformUdpSocket::sendDiscovery(const uint8_t* data, int32_t length, int32_t port, int family) {
    if (isOpen())
        return 0;
    if (family == AF_INET6) {
        addrinfo* results = nullptr;
        addrinfo hints{};
        hints.ai_family = AF_INET6;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        hints.ai_flags = AI_NUMERICHOST;
        const std::string service = std::to_string(port);
        if (getaddrinfo(discoveryIPv6().c_str(), service.c_str(), &hints, &results) != 0)
            return 0;
        int32_t sent = 0;
        for (addrinfo* result = results; result != nullptr; result = result->ai_next) {
            close();
            m_descriptor = createPlatformSocket(result->ai_family, SOCK_DGRAM, IPPROTO_UDP);
            if (m_descriptor < 0) {
                m_descriptor = -1;
                continue;
            }
            setFlag(m_descriptor, SOL_SOCKET, SO_BROADCAST, 1);
            const ssize_t count =
                ::sendto(m_descriptor, data, size_t(length), MSG_NOSIGNAL, result->ai_addr, result->ai_addrlen);
            if (count >= 0) {
                sent = int32_t(count);
                break;
            }
        }
        freeaddrinfo(results);
        return sent;
    }
    close();
    m_descriptor = createPlatformSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_descriptor < 0) {
        m_descriptor = -1;
        return 0;
    }
    if (!setFlag(m_descriptor, SOL_SOCKET, SO_BROADCAST, 1))
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, discoveryIPv4().c_str(), &address.sin_addr) != 1)
        return 0;
    const ssize_t count = ::sendto(m_descriptor, data, size_t(length), MSG_NOSIGNAL,
                                   reinterpret_cast<sockaddr*>(&address), sizeof address);
    return int32_t(count);
}

bool PlatformUdpSocket::bind(const SocketAddress& address) {
    return isOpen() && ::bind(m_descriptor, address.raw(), address.length()) == 0;
}

bool PlatformUdpSocket::setReuse(bool reuse) {
    if (!isOpen())
        return false;
    const bool address = setFlag(m_descriptor, SOL_SOCKET, SO_REUSEADDR, reuse ? 1 : 0);
    const bool port = setFlag(m_descriptor, SOL_SOCKET, SO_REUSEPORT, reuse ? 1 : 0);
    return address && port;
}

bool PlatformUdpSocket::setMembership(bool join, const SocketAddress& group) {
    if (!isOpen() || !group.isValid() || group.family() != m_family)
        return false;
    if (m_family == AF_INET6) {
        ipv6_mreq request{};
        request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6*>(group.raw())->sin6_addr;
        request.ipv6mr_interface = 0;
        return setsockopt(m_descriptor, IPPROTO_IPV6, join ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP, &request,
                          sizeof request) == 0;
    }
    ip_mreq request{};
    request.imr_multiaddr = reinterpret_cast<const sockaddr_in*>(group.raw())->sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return setsockopt(m_descriptor, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request,
                      sizeof request) == 0;
}

bool PlatformUdpSocket::joinSourceGroup(const SocketAddress& group, const SocketAddress& source) {
    if (!isOpen() || !group.isValid() || !source.isValid() || source.family() != group.family())
        return false;
    group_source_req request{};
    request.gsr_interface = 0;
    std::memcpy(&request.gsr_group, group.raw(), group.length());
    std::memcpy(&request.gsr_source, source.raw(), source.length());
    const int level = group.family() == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP;
    return setsockopt(m_descriptor, level, MCAST_JOIN_SOURCE_GROUP, &request, sizeof request) == 0;
}

int32_t PlatformUdpSocket::localPort() const {
    std::string text;
    int32_t port = 0;
    int family = 0;
    getLocalAddressText(m_descriptor, text, port, family);
    return family == AF_INET || family == AF_INET6 ? port : 0;
}

void PlatformUdpSocket::setInterfaceLister(InterfaceLister lister, InterfaceListFree release) {
    g_interfaceLister = lister != nullptr ? lister : getifaddrs;
    g_interfaceListFree = release != nullptr ? release : freeifaddrs;
}

bool PlatformUdpSocket::listInterfaceAddresses(int family, std::unique_ptr<SocketAddress[]>& addresses,
                                               int32_t& count) const {
    const int32_t port = isOpen() ? localPort() : 0;
    count = 0;
    addresses.reset();
    ifaddrs* list = nullptr;
    if (g_interfaceLister(&list) != 0)
        return false;
    int32_t matches = 0;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        matches += listedFamily(*entry, family) ? 1 : 0;
    if (matches > 0) {
        addresses = std::make_unique<SocketAddress[]>(size_t(matches));
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            if (!listedFamily(*entry, family))
                continue;
            const int32_t length =
                entry->ifa_addr->sa_family == AF_INET ? int32_t(sizeof(sockaddr_in)) : int32_t(sizeof(sockaddr_in6));
            addresses[size_t(count)].set(entry->ifa_addr, length);
            addresses[size_t(count)].setPort(port);
            count++;
        }
    }
    if (list != nullptr)
        g_interfaceListFree(list);
    return count > 0;
}
