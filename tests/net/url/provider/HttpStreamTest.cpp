// http through a loopback server: responses, statuses and redirects.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/url/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

// Answers each request on 127.0.0.1 by its path: /moved redirects with 302
// to /target, /kept with 307 to /target, /missing is 404, anything else 200
// with "hello". Records each request line.
class LoopbackServer {
public:
    LoopbackServer() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        m_stopping = true;
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }

    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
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
                request.append(buffer, got);
            }
            const size_t headerEnd = request.find("\r\n\r\n");
            const size_t lengthAt = request.find("Content-Length: ");
            if (headerEnd != std::string::npos && lengthAt != std::string::npos && lengthAt < headerEnd) {
                const size_t bodyLength = std::stoul(request.substr(lengthAt + 16));
                while (request.size() < headerEnd + 4 + bodyLength) {
                    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    request.append(buffer, got);
                }
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_requestLines.push_back(line);
            }
            std::string answer;
            if (line.find(" /moved ") != std::string::npos)
                answer = "HTTP/1.1 302 Found\r\nLocation: /target\r\nContent-Length: 3\r\n\r\nold";
            else if (line.find(" /kept ") != std::string::npos)
                answer = "HTTP/1.1 307 Temporary Redirect\r\nLocation: /target\r\nContent-Length: 0\r\n\r\n";
            else if (line.find(" /missing ") != std::string::npos)
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone";
            else
                answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_requestLines;
};

using HttpStreamTest = player_testing::PlayerTest;

void loadOverHttp(CTPlayer& player, RecordingCallback& callback, const std::string& url, const char* method,
                  const char* body) {
    CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
    URLStreamProvider::Request request;
    EXPECT_TRUE(request.url.set(url.c_str()));
    request.method = method;
    request.body.assign(body, body + strlen(body));
    provider->setRequest(request);
    ASSERT_TRUE(provider->start());
    for (int round = 0; !callback.ended && round < 1000000; round++) {
        player.messageQueue().processASyncMessages(1000);
        if (!callback.ended)
            std::this_thread::yield();
    }
    closeAndReap(provider, player.messageQueue(), callback);
}

TEST_F(HttpStreamTest, APostAnsweredWith302IsFollowedAsAGet) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("/moved"), "POST", "a=1");
        EXPECT_EQ(server.requestLines(),
                  (std::vector<std::string>{"POST /moved HTTP/1.1", "GET /target HTTP/1.1"}));
        EXPECT_EQ(callback.events, (std::vector<std::string>{"open 5", "headers 200", "data 5", "complete"}));
        EXPECT_EQ(std::string(callback.data.begin(), callback.data.end()), "hello");
        EXPECT_EQ(callback.responseUrls.back(), server.url("/target"));
        EXPECT_NE(callback.lastHeaders.find("Content-Type: text/plain\r\n"), std::string::npos);
    }));
}

TEST_F(HttpStreamTest, APostAnsweredWith307EndsWithThatAnswer) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("/kept"), "POST", "a=1");
        EXPECT_EQ(server.requestLines().size(), 1u);
        EXPECT_EQ(callback.events.back(), "error");
    }));
}

TEST_F(HttpStreamTest, AnErrorStatusDropsTheBodyAndFails) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("/missing"), "GET", "");
        EXPECT_EQ(callback.events, (std::vector<std::string>{"headers 404", "error"}));
        EXPECT_TRUE(callback.data.empty());
    }));
}

}  // namespace
}  // namespace net_provider_testing
