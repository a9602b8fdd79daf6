#include "net/LoopbackTcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

bool LoopbackTcpSocket::isLoopbackHost(const char* host) {
    return host != nullptr && std::strcmp(host, "127.0.0.1") == 0;
}

namespace {

sockaddr_in loopbackAddress(int32_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Frames are small and each is flushed whole: they go out at once, and
// nothing waits on the connection.
void prepareConnection(int descriptor) {
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

}  // namespace

int LoopbackTcpSocket::connect(const char* host, int32_t port) {
    if (!isLoopbackHost(host) || port <= 0 || port > 65535)
        return -1;
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    const sockaddr_in address = loopbackAddress(port);
    int result;
    do
        result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(descriptor);
        return -1;
    }
    prepareConnection(descriptor);
    return descriptor;
}

int LoopbackTcpSocket::listen(int32_t port) {
    if (port < 0 || port > 65535)
        return -1;
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return -1;
    // A port left in TIME_WAIT by the last run opens again at once.
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopbackAddress(port);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(descriptor, 1) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

int LoopbackTcpSocket::accept(int listener) {
    for (;;) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0) {
            prepareConnection(descriptor);
            return descriptor;
        }
        if (errno != EINTR)
            return -1;
    }
}

int32_t LoopbackTcpSocket::localPort(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

int32_t LoopbackTcpSocket::send(int descriptor, const uint8_t* bytes, int32_t count) {
    for (;;) {
        const ssize_t sent = ::send(descriptor, bytes, size_t(count), MSG_NOSIGNAL);
        if (sent >= 0)
            return int32_t(sent);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

int32_t LoopbackTcpSocket::receive(int descriptor, uint8_t* buffer, int32_t capacity) {
    for (;;) {
        const ssize_t got = ::recv(descriptor, buffer, size_t(capacity), 0);
        if (got > 0)
            return int32_t(got);
        if (got == 0)
            return kPeerClosed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kNothingYet : kFailed;
    }
}

void LoopbackTcpSocket::close(int descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
}
