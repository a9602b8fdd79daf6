// An RTMPT stand-in on 127.0.0.1 for the connection tests: an HTTP server
// that answers the tunnel's requests one connection at a time ("/zcs/ident2"
// with 127.0.0.1, "/open/1" with the tunnel id T1) and carries the bytes of
// "/send" to an RTMP server on loopback, answering each "/send" and
// "/idle" with the poll byte 0x01 and what that server sent meanwhile;
// "/close" ends the server connection. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net_script_testing {

class LoopbackRtmptServer {
public:
    explicit LoopbackRtmptServer(uint16_t rtmpPort) : m_rtmpPort(rtmpPort) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackRtmptServer() {
        m_stopping = true;
        m_thread.join();
        ::close(m_listener);
        if (m_upstream >= 0)
            ::close(m_upstream);
    }

    uint16_t port() const { return m_port; }
    // "POST /path" of every request, in order.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stopping) {
            pollfd waiter{m_listener, POLLIN, 0};
            if (::poll(&waiter, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            handle(client);
            ::close(client);
        }
    }

    // Reads until `done` holds or 2 s passed; false when the peer went.
    static bool readUntil(int client, std::string& into, size_t want) {
        char buffer[4096];
        for (int waited = 0; into.size() < want && waited < 2000;) {
            pollfd waiter{client, POLLIN, 0};
            if (::poll(&waiter, 1, 10) <= 0) {
                waited += 10;
                continue;
            }
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0)
                return false;
            into.append(buffer, size_t(count));
        }
        return into.size() >= want;
    }

    void handle(int client) {
        std::string request;
        size_t headEnd = std::string::npos;
        for (int round = 0; round < 200 && headEnd == std::string::npos; round++) {
            if (!readUntil(client, request, request.size() + 1))
                return;
            headEnd = request.find("\r\n\r\n");
        }
        if (headEnd == std::string::npos)
            return;
        const std::string head = request.substr(0, headEnd);
        size_t bodyLength = 0;
        if (const size_t at = head.find("Content-Length: "); at != std::string::npos)
            bodyLength = size_t(std::atol(head.c_str() + at + 16));
        if (!readUntil(client, request, headEnd + 4 + bodyLength))
            return;
        const std::string body = request.substr(headEnd + 4, bodyLength);
        const std::string path = head.substr(5, head.find(' ', 5) - 5);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_requests.push_back("POST " + path);
        }
        std::string answer;
        if (path == "/zcs/ident2") {
            answer = "127.0.0.1\n";
        } else if (path == "/open/1") {
            m_upstream = connectUpstream();
            answer = m_upstream >= 0 ? "T1\n" : "";
        } else if (path.rfind("/send/T1/", 0) == 0 || path.rfind("/idle/T1/", 0) == 0) {
            if (path[1] == 's' && m_upstream >= 0)
                ::send(m_upstream, body.data(), body.size(), MSG_NOSIGNAL);
            answer = std::string(1, '\x01') + takeUpstreamBytes();
        } else if (path.rfind("/close/T1/", 0) == 0) {
            if (m_upstream >= 0)
                ::close(m_upstream);
            m_upstream = -1;
            answer = std::string(1, '\0');
        }
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/x-zcs\r\nContent-Length: " +
                                     std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
    }

    int connectUpstream() const {
        const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_rtmpPort);
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(upstream);
            return -1;
        }
        return upstream;
    }

    // What the RTMP server sent so far, after a short wait for its answer.
    std::string takeUpstreamBytes() {
        std::string bytes;
        if (m_upstream < 0)
            return bytes;
        char buffer[8192];
        for (int round = 0; round < 64; round++) {
            pollfd waiter{m_upstream, POLLIN, 0};
            if (::poll(&waiter, 1, round == 0 ? 10 : 0) <= 0)
                break;
            const ssize_t count = ::recv(m_upstream, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            bytes.append(buffer, size_t(count));
        }
        return bytes;
    }

    uint16_t m_rtmpPort;
    int m_listener = -1;
    uint16_t m_port = 0;
    int m_upstream = -1;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace net_script_testing
