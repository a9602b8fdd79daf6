#include "net/socket/ListeningSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/socket/SocketFunctions.h"

const addrinfo* PassiveAddresses::resolve(const char* host, int32_t port, int flags, int family, int socketType,
                                          int protocol) {
    clear();
    addrinfo hints{};
    hints.ai_flags = flags | AI_PASSIVE;
    hints.ai_family = family;
    hints.ai_socktype = socketType;
    hints.ai_protocol = protocol;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &m_list) != 0) {
        m_list = nullptr;
        return nullptr;
    }
    return m_list;
}

void PassiveAddresses::clear() {
    if (m_list != nullptr)
        freeaddrinfo(m_list);
    m_list = nullptr;
}

bool ListeningSocket::bind(const addrinfo* result, bool reuseAddress) {
    if (m_descriptor != -1 || result == nullptr)
        return false;
    const int descriptor = createPlatformSocket(result->ai_family, result->ai_socktype, result->ai_protocol);
    if (descriptor < 0)
        return false;
    const int on = 1;
    if (reuseAddress)
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if ((result->ai_family == AF_INET6 &&
         setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) ||
        ::bind(descriptor, result->ai_addr, result->ai_addrlen) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}

bool ListeningSocket::listen(int backlog) {
    if (m_descriptor == -1)
        return false;
    return ::listen(m_descriptor, backlog > 0 ? backlog : kDefaultBacklog) == 0;
}

int ListeningSocket::accept() {
    if (m_descriptor == -1)
        return -1;
    return ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}

bool ListeningSocket::close() {
    if (m_descriptor == -1)
        return true;
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return ::close(descriptor) == 0;
}

bool ListeningSocket::localAddress(std::string& text, int32_t& port, int& family) const {
    return getLocalAddressText(m_descriptor, text, port, family);
}
