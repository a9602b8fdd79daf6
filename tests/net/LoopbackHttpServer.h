// A small HTTP server on 127.0.0.1 for the network tests: each request is
// answered by the response set for its path (404 for other paths), or not
// at all (a silent path keeps the connection open until the server goes),
// and its request line is recorded. Reachable as 127.0.0.1 and as
// localhost, which count as two hosts for the security rules.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net_testing {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 16);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        m_stopping = true;
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
        for (int client : m_silentClients)
            close(client);
    }

    int port() const { return m_port; }
    // The URL of `path` on `host` ("127.0.0.1" or "localhost").
    std::string url(const char* host, const char* path) const {
        return std::string("http://") + host + ":" + std::to_string(m_port) + path;
    }
    // A 200 answer with the content type and body.
    void serve(const std::string& path, const std::string& contentType, const std::string& body,
               const std::string& extraHeaders = "") {
        respond(path, "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n" + extraHeaders +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void redirect(const std::string& path, const std::string& location) {
        respond(path, "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
    }
    void respond(const std::string& path, const std::string& response) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_responses[path] = response;
    }
    // Requests of `path` are read and never answered.
    void silence(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_silent[path] = true;
    }
    // A 200 answer with `body` to requests carrying "Authorization: Basic
    // <basic>"; others get a 401 challenge.
    void protect(const std::string& path, const std::string& basic, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_protected[path] = "Authorization: Basic " + basic + "\r\n";
        m_responses[path] = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // The requests' header blocks (request line included), in arrival order.
    std::vector<std::string> requestHeads() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requestHeads;
    }
    // The requests' bodies (empty without one), in arrival order.
    std::vector<std::string> requestBodies() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requestBodies;
    }
    // "GET /path HTTP/1.1" lines, in arrival order.
    std::vector<std::string> requestLines() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requestLines;
    }

private:
    void serve() {
        while (!m_stopping) {
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            // A body is read whole before the answer.
            const size_t headerEnd = request.find("\r\n\r\n");
            const size_t lengthAt = request.find("Content-Length: ");
            if (headerEnd != std::string::npos && lengthAt != std::string::npos && lengthAt < headerEnd) {
                const size_t bodyLength = std::stoul(request.substr(lengthAt + 16));
                while (request.size() < headerEnd + 4 + bodyLength) {
                    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    request.append(buffer, size_t(got));
                }
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            const size_t pathStart = line.find(' ') + 1;
            const std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
            std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            bool silent = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                silent = m_silent.count(path) != 0;
                m_requestLines.push_back(line);
                const std::string head = request.substr(0, headerEnd);
                m_requestHeads.push_back(head);
                m_requestBodies.push_back(headerEnd != std::string::npos ? request.substr(headerEnd + 4) : "");
                if (auto found = m_responses.find(path); found != m_responses.end())
                    answer = found->second;
                if (auto guarded = m_protected.find(path);
                    guarded != m_protected.end() && (head + "\r\n").find(guarded->second) == std::string::npos)
                    answer = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\n"
                             "Content-Length: 6\r\n\r\ndenied";
            }
            if (silent) {
                m_silentClients.push_back(client);
                continue;
            }
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::map<std::string, std::string> m_responses;
    std::vector<std::string> m_requestLines;
    std::vector<std::string> m_requestHeads;
    std::vector<std::string> m_requestBodies;
    std::map<std::string, std::string> m_protected;
    std::map<std::string, bool> m_silent;
    // The server thread's until the destructor closes them.
    std::vector<int> m_silentClients;
};

}  // namespace net_testing
