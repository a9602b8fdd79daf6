// A one-connection relay on 127.0.0.1 in front of a local server, for the
// connection tests: it takes one client, first as an HTTP CONNECT proxy
// (keeping the request, answering the status line it was given) or as a
// TLS server (with the identity it was given), and then moves bytes both
// ways to the server until either side ends, for ten seconds at most.
// Connects after the first are refused.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "tests/platform/ioskit/LoopbackTls.h"

namespace net_script_testing {

class LoopbackRelay {
public:
    // As a CONNECT proxy answering `statusLine` ("HTTP/1.1 200 OK"); any
    // status but 200 ends the connection after the answer.
    static LoopbackRelay proxy(uint16_t targetPort, std::string statusLine) {
        return LoopbackRelay(targetPort, std::move(statusLine), nullptr);
    }
    // As a TLS server with that certificate and key.
    static LoopbackRelay tls(uint16_t targetPort, const loopback_tls::KeyAndCertificate& identity) {
        return LoopbackRelay(targetPort, "", &identity);
    }
    LoopbackRelay(LoopbackRelay&& other) = delete;
    ~LoopbackRelay() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        if (m_context != nullptr)
            SSL_CTX_free(m_context);
    }

    uint16_t port() const { return m_port; }
    std::string request() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_request;
    }

private:
    LoopbackRelay(uint16_t targetPort, std::string statusLine, const loopback_tls::KeyAndCertificate* identity)
        : m_targetPort(targetPort), m_statusLine(std::move(statusLine)) {
        if (identity != nullptr) {
            m_context = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate(m_context, identity->certificate);
            SSL_CTX_use_PrivateKey(m_context, identity->key);
        }
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 1);
        m_thread = std::thread([this] { serve(); });
    }

    static int connectTo(uint16_t port) {
        const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(target);
            return -1;
        }
        return target;
    }

    void serve() {
        const int client = ::accept(m_listener, nullptr, nullptr);
        // One client: later connects are refused rather than left waiting.
        ::shutdown(m_listener, SHUT_RDWR);
        if (client < 0)
            return;
        SSL* secure = nullptr;
        bool relay = true;
        if (m_context != nullptr) {
            secure = SSL_new(m_context);
            SSL_set_fd(secure, client);
            relay = SSL_accept(secure) == 1;
        } else {
            std::string request;
            char byte = 0;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 1024 &&
                   ::recv(client, &byte, 1, 0) == 1)
                request += byte;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_request = request;
            }
            const std::string answer = m_statusLine + "\r\n\r\n";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            relay = m_statusLine.find(" 200") != std::string::npos;
        }
        const int target = relay ? connectTo(m_targetPort) : -1;
        if (target >= 0) {
            ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
            pump(client, secure, target);
            ::close(target);
        }
        if (secure != nullptr) {
            SSL_shutdown(secure);
            SSL_free(secure);
        }
        ::close(client);
    }

    // Moves bytes until a side ends, the relay stops or ten seconds pass.
    void pump(int client, SSL* secure, int target) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        while (!m_stopping && std::chrono::steady_clock::now() < deadline) {
            pollfd waiters[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
            const bool pending = secure != nullptr && SSL_pending(secure) > 0;
            if (!pending && ::poll(waiters, 2, 10) <= 0)
                continue;
            if (pending || (waiters[0].revents & (POLLIN | POLLHUP)) != 0) {
                const int count = secure != nullptr ? SSL_read(secure, buffer, sizeof buffer)
                                                    : int(::recv(client, buffer, sizeof buffer, 0));
                if (count <= 0) {
                    if (secure != nullptr && SSL_get_error(secure, count) == SSL_ERROR_WANT_READ)
                        continue;
                    if (secure == nullptr && count < 0 && errno == EAGAIN)
                        continue;
                    return;
                }
                if (::send(target, buffer, size_t(count), MSG_NOSIGNAL) != count)
                    return;
            }
            if ((waiters[1].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t count = ::recv(target, buffer, sizeof buffer, 0);
                if (count <= 0)
                    return;
                for (ssize_t sent = 0; sent < count && std::chrono::steady_clock::now() < deadline;) {
                    const int n = secure != nullptr ? SSL_write(secure, buffer + sent, int(count - sent))
                                                    : int(::send(client, buffer + sent, size_t(count - sent), MSG_NOSIGNAL));
                    if (n <= 0) {
                        if (secure != nullptr && SSL_get_error(secure, n) == SSL_ERROR_WANT_WRITE)
                            continue;
                        if (secure == nullptr && n < 0 && errno == EAGAIN)
                            continue;
                        return;
                    }
                    sent += n;
                }
            }
        }
    }

    uint16_t m_targetPort;
    std::string m_statusLine;
    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::string m_request;
    std::thread m_thread;
};

}  // namespace net_script_testing
