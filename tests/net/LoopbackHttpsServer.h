// An HTTPS server on 127.0.0.1 for the tests of server certificates: it
// presents the identity it was made with and answers every request with one
// page. Connections whose handshake the client refuses end there; each
// connection takes at most five seconds, and the server stops at its end.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "tests/platform/ioskit/LoopbackTls.h"

namespace net_testing {

class LoopbackHttpsServer {
public:
    LoopbackHttpsServer(const loopback_tls::KeyAndCertificate& identity, std::string page)
        : m_page(std::move(page)), m_context(loopback_tls::makeServerContext(identity)),
          m_listener(loopback_tls::listenOnLoopback(8, port)) {
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackHttpsServer() {
        m_stopping = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_context);
    }

    std::string url(const char* host, const char* path) const {
        return std::string("https://") + host + ":" + std::to_string(port) + path;
    }
    // Requests answered so far (handshakes refused do not count).
    int requests() const { return m_requests.load(); }

    int32_t port = 0;

private:
    void serve() {
        loopback_tls::blockSigPipeOnThisThread();
        // At most 64 connections; the listener is polled so the end is seen.
        for (int served = 0; served < 64 && !m_stopping;) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 50) != 1)
                continue;
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                continue;
            served++;
            timeval limit{5, 0};
            setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, peer);
            if (SSL_accept(ssl) == 1)
                answer(ssl);
            SSL_free(ssl);
            ::close(peer);
        }
    }

    void answer(SSL* ssl) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0)
                return;
            request.append(buffer, size_t(got));
        }
        m_requests++;
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                     "Content-Length: " + std::to_string(m_page.size()) + "\r\n\r\n" + m_page;
        SSL_write(ssl, response.data(), int(response.size()));
        SSL_shutdown(ssl);
    }

    const std::string m_page;
    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace net_testing
