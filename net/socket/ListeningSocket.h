// ListeningSocket: the listening descriptor of a server socket, and the
// passive address lookup it binds to.
#pragma once

#include <netdb.h>

#include <cstdint>
#include <string>

// Owns the result list of the last passive lookup.
class PassiveAddresses {
public:
    PassiveAddresses() = default;
    ~PassiveAddresses() { clear(); }
    PassiveAddresses(const PassiveAddresses&) = delete;
    PassiveAddresses& operator=(const PassiveAddresses&) = delete;

    // getaddrinfo with AI_PASSIVE added; the first result, or null (the
    // previous list is freed either way).
    const addrinfo* resolve(const char* host, int32_t port, int flags, int family, int socketType, int protocol);
    void clear();

private:
    addrinfo* m_list = nullptr;
};

class ListeningSocket {
public:
    static constexpr int kDefaultBacklog = 128;

    ListeningSocket() = default;
    ~ListeningSocket() { close(); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // A new descriptor of the result's kind bound to its address (IPv6
    // ones take IPv6 only); false when one is open already or any step
    // fails. With reuseAddress a port still in TIME_WAIT binds again.
    bool bind(const addrinfo* result, bool reuseAddress = false);
    // A backlog of 0 or less takes 128.
    bool listen(int backlog);
    // A waiting connection's descriptor, or -1.
    int accept();
    bool close();
    bool isOpen() const { return m_descriptor != -1; }
    int descriptor() const { return m_descriptor; }
    bool localAddress(std::string& text, int32_t& port, int& family) const;

private:
    int m_descriptor = -1;
};
