#include "net/socket/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

void SocketAddress::clear() {
    m_valid = false;
    std::memset(&m_storage, 0, sizeof m_storage);
    m_length = 0;
}

void SocketAddress::set(const void* raw, int32_t length) {
    clear();
    if (raw == nullptr || length < 0 || length > kMaxLength)
        return;
    std::memcpy(&m_storage, raw, size_t(length));
    m_length = length;
    m_valid = true;
}

void SocketAddress::setAny(int family) {
    clear();
    if (family == AF_INET6) {
        auto* address = reinterpret_cast<sockaddr_in6*>(&m_storage);
        address->sin6_family = AF_INET6;
        address->sin6_addr = in6addr_any;
        m_length = sizeof(sockaddr_in6);
    } else if (family == AF_INET) {
        auto* address = reinterpret_cast<sockaddr_in*>(&m_storage);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        m_length = sizeof(sockaddr_in);
    } else {
        return;
    }
    m_valid = true;
}

void SocketAddress::setPort(int32_t port) {
    if (!m_valid)
        return;
    if (m_storage.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&m_storage)->sin_port = htons(uint16_t(port));
    else if (m_storage.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&m_storage)->sin6_port = htons(uint16_t(port));
}

int32_t SocketAddress::port() const {
    if (!m_valid)
        return 0;
    if (m_storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    if (m_storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    return 0;
}

void SocketAddress::copyWithPort(const SocketAddress& source, int32_t port) {
    *this = source;
    setPort(port);
}

bool SocketAddress::equals(const SocketAddress& a, const SocketAddress& b) {
    if (!a.m_valid || !b.m_valid)
        return a.m_valid == b.m_valid;
    if (a.m_storage.ss_family != b.m_storage.ss_family)
        return false;
    if (a.m_storage.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a.m_storage);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b.m_storage);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.m_storage.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a.m_storage);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b.m_storage);
        return x.sin6_port == y.sin6_port && x.sin6_scope_id == y.sin6_scope_id &&
               std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

bool SocketAddress::sameHost(const SocketAddress& a, const SocketAddress& b) {
    SocketAddress x;
    SocketAddress y;
    x.copyWithPort(a, 0);
    y.copyWithPort(b, 0);
    return equals(x, y);
}
