#include "net/socket/PlatformTcpSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "net/socket/SocketFunctions.h"

bool PlatformTcpSocket::connectToHost(const char* host, int32_t port, bool keepNagle) {
    close();
    addrinfo* results = nullptr;
    if (resolveHostAddress(host, port, 0, &results, SocketKind::kStream) != 0 || results == nullptr) {
        if (results != nullptr)
            freeaddrinfo(results);
        return false;
    }
    bool connected = false;
    for (addrinfo* result = results; result != nullptr && !m_cancel.load(); result = result->ai_next) {
        const int descriptor = createPlatformSocket(result->ai_family, SOCK_STREAM, IPPROTO_TCP);
        if (descriptor < 0)
            continue;
        m_descriptor.store(descriptor);
        if (connectDescriptor(descriptor, result->ai_addr, socklen_t(result->ai_addrlen))) {
            if (!keepNagle) {
                const int on = 1;
                setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
            recordLocal();
            m_remote.set(result->ai_addr, int32_t(result->ai_addrlen));
            m_blocking = true;
            connected = true;
            break;
        }
        close();
        if (m_cancel.load())
            break;
    }
    freeaddrinfo(results);
    return connected;
}

bool PlatformTcpSocket::connectToAddress(const SocketAddress& address) {
    close();
    if (!address.isValid())
        return false;
    const int descriptor = createPlatformSocket(address.family(), SOCK_STREAM, IPPROTO_TCP);
    if (descriptor < 0)
        return false;
    m_descriptor.store(descriptor);
    if (!connectDescriptor(descriptor, address.raw(), address.length())) {
        close();
        return false;
    }
    recordLocal();
    m_remote = address;
    m_blocking = true;
    return true;
}

bool PlatformTcpSocket::connectDescriptor(int descriptor, const sockaddr* address, socklen_t length) {
    // Connecting without blocking, looking at the cancel flag between
    // waits: a shutdown from interrupt() that comes before connect() starts
    // does not end it, and a blocking connect would then wait out the
    // system's own time-out.
    int on = 1;
    if (ioctl(descriptor, FIONBIO, &on) != 0)
        return false;
    if (::connect(descriptor, address, length) != 0) {
        if (errno != EINPROGRESS)
            return false;
        for (;;) {
            if (m_cancel.load())
                return false;
            pollfd watched{descriptor, POLLOUT, 0};
            const int ready = ::poll(&watched, 1, kCancelLookMs);
            if (ready > 0)
                break;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (m_cancel.load() || getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    int off = 0;
    return ioctl(descriptor, FIONBIO, &off) == 0;
}

void PlatformTcpSocket::recordLocal() {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getsockname(m_descriptor.load(), reinterpret_cast<sockaddr*>(&storage), &length) == 0)
        m_local.set(&storage, int32_t(length));
}

bool PlatformTcpSocket::close() {
    std::lock_guard<std::mutex> hold(m_lock);
    const int descriptor = m_descriptor.exchange(-1);
    if (descriptor == -1)
        return true;
    ::shutdown(descriptor, SHUT_RDWR);
    return ::close(descriptor) == 0;
}

void PlatformTcpSocket::interrupt() {
    std::lock_guard<std::mutex> hold(m_lock);
    const int descriptor = m_descriptor.load();
    if (descriptor != -1)
        ::shutdown(descriptor, SHUT_RDWR);
}

int32_t PlatformTcpSocket::receive(uint8_t* buffer, int32_t size) {
    const ssize_t count = ::recv(m_descriptor.load(), buffer, size_t(size), 0);
    if (count == 0 && m_blocking)
        return -1;
    return int32_t(count);
}

int32_t PlatformTcpSocket::send(const uint8_t* data, int32_t length) {
    return int32_t(::send(m_descriptor.load(), data, size_t(length), MSG_NOSIGNAL));
}

void PlatformTcpSocket::disableNagle() {
    const int on = 1;
    ::setsockopt(m_descriptor.load(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void PlatformTcpSocket::adopt(int descriptor) {
    m_descriptor.store(descriptor);
    recordLocal();
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&storage), &length) == 0)
        m_remote.set(&storage, int32_t(length));
}

bool PlatformTcpSocket::setNonBlocking() {
    int on = 1;
    if (ioctl(m_descriptor.load(), FIONBIO, &on) != 0)
        return false;
    m_blocking = false;
    return true;
}

int32_t PlatformTcpSocket::receiveWaiting(uint8_t* buffer, int32_t size) {
    const ssize_t count = ::recv(m_descriptor.load(), buffer, size_t(size), MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return kNothingWaiting;
    return int32_t(count);
}

int PlatformTcpSocket::waitReadable() const {
    const int descriptor = m_descriptor.load();
    if (descriptor == -1)
        return 0;
    // poll, not select: a descriptor number has no ceiling here.
    pollfd watched{descriptor, POLLIN, 0};
    const int ready = ::poll(&watched, 1, 0);
    if (ready < 0)
        return -1;
    return ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? 1 : 0;
}

bool PlatformTcpSocket::localAddress(std::string& text, int& family) const {
    int32_t port = 0;
    return getLocalAddressText(m_descriptor.load(), text, port, family);
}

bool PlatformTcpSocket::remoteAddress(std::string& text, int& family) const {
    int32_t port = 0;
    return getPeerAddressText(m_descriptor.load(), text, port, family);
}

int32_t PlatformTcpSocket::localPort() const {
    std::string text;
    int32_t port = 0;
    int family = 0;
    getLocalAddressText(m_descriptor.load(), text, port, family);
    return port;
}

int32_t PlatformTcpSocket::remotePort() const {
    std::string text;
    int32_t port = 0;
    int family = 0;
    getPeerAddressText(m_descriptor.load(), text, port, family);
    return port;
}
