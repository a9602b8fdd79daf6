// SocketAddress: one IPv4 or IPv6 socket address in the system's own layout
// (family first, port in network byte order), or nothing. Records compare
// by family and address bytes, port included; sameHost leaves the port out.
#pragma once

#include <sys/socket.h>

#include <cstdint>

class SocketAddress {
public:
    static constexpr int32_t kMaxLength = int32_t(sizeof(sockaddr_storage));

    bool isValid() const { return m_valid; }
    // Copies a raw address; one longer than the record holds leaves it
    // invalid.
    void set(const void* raw, int32_t length);
    // The any-address of the family (AF_INET or AF_INET6); nothing else.
    void setAny(int family);
    // Only for a valid IPv4 or IPv6 record.
    void setPort(int32_t port);
    void copyWithPort(const SocketAddress& source, int32_t port);
    void clear();

    int family() const { return m_valid ? m_storage.ss_family : AF_UNSPEC; }
    int32_t port() const;
    const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t length() const { return socklen_t(m_length); }

    // Two invalid records are equal, an invalid and a valid one are not.
    static bool equals(const SocketAddress& a, const SocketAddress& b);
    static bool sameHost(const SocketAddress& a, const SocketAddress& b);

private:
    bool m_valid = false;
    sockaddr_storage m_storage{};
    int32_t m_length = 0;
};
