// http through a loopback server: responses, statuses, redirects, a server
// gone silent and a content coding nobody asked for.
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "tests/net/GzipText.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/LoopbackHttpsServer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

using net_testing::gzipOf;
using net_testing::repetitiveText;

// Answers on 127.0.0.1: /moved redirects with 302 to /target, /kept with
// 307 and /permanent with 308 to /target, /missing is 404, /target 200 with
// "hello", /silent never answers, /zipped sends repetitiveText() in gzip though
// nobody asked for it.
class LoopbackServer {
public:
    LoopbackServer() {
        m_server.respond("/moved", "HTTP/1.1 302 Found\r\nLocation: /target\r\nContent-Length: 3\r\n\r\nold");
        m_server.respond("/kept",
                         "HTTP/1.1 307 Temporary Redirect\r\nLocation: /target\r\nContent-Length: 0\r\n\r\n");
        m_server.respond("/permanent",
                         "HTTP/1.1 308 Permanent Redirect\r\nLocation: /target\r\nContent-Length: 0\r\n\r\n");
        m_server.respond("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
        m_server.serve("/target", "text/plain", "hello");
        m_server.silence("/silent");
        const std::string zipped = gzipOf(repetitiveText());
        m_server.respond("/zipped",
                         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
                         "Content-Length: " +
                             std::to_string(zipped.size()) + "\r\n\r\n" + zipped);
    }
    std::string url(const char* path) const { return m_server.url("127.0.0.1", path); }
    std::vector<std::string> requestLines() { return m_server.requestLines(); }
    std::vector<std::string> requestHeads() { return m_server.requestHeads(); }
    std::vector<std::string> requestBodies() { return m_server.requestBodies(); }

private:
    net_testing::LoopbackHttpServer m_server;
};

using HttpStreamTest = player_testing::PlayerTest;

void loadOverHttp(CTPlayer& player, RecordingCallback& callback, const std::string& url, const char* method,
                  const char* body) {
    URLStreamProvider::Request request;
    request.method = method;
    request.body.assign(body, body + strlen(body));
    loadWithRequest(player, callback, url, std::move(request));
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

// A 308 asks for the same request at the new place: the POST goes again
// with its body.
TEST_F(HttpStreamTest, APostAnsweredWith308IsSentAgainWithItsBody) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("/permanent"), "POST", "a=1");
        EXPECT_EQ(server.requestLines(),
                  (std::vector<std::string>{"POST /permanent HTTP/1.1", "POST /target HTTP/1.1"}));
        EXPECT_EQ(server.requestBodies(), (std::vector<std::string>{"a=1", "a=1"}));
        EXPECT_EQ(callback.events, (std::vector<std::string>{"open 5", "headers 200", "data 5", "complete"}));
        EXPECT_EQ(std::string(callback.data.begin(), callback.data.end()), "hello");
    }));
}

// A server that takes the request and says nothing fails the load once the
// request's idle time-out has passed (libcurl looks about once a second).
TEST_F(HttpStreamTest, ASilentServerFailsTheLoadAtItsIdleTimeOut) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        URLStreamProvider::Request request;
        request.idleTimeoutMs = 1000;
        const auto start = std::chrono::steady_clock::now();
        loadWithRequest(player, callback, server.url("/silent"), std::move(request));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(callback.events, std::vector<std::string>{"error"});
        EXPECT_GE(took, std::chrono::milliseconds(1000));
        EXPECT_LT(took, std::chrono::seconds(10));
    }));
}

TEST_F(HttpStreamTest, ARequestThatSetsNoIdleTimeOutHasTheDefaultOne) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            double asked;
            int64_t applied;
        } cases[] = {
            {0, URLStreamProvider::kDefaultIdleTimeoutMs},
            {-5, URLStreamProvider::kDefaultIdleTimeoutMs},
            {0.5, URLStreamProvider::kDefaultIdleTimeoutMs},
            {2500, 2500},
            {1e300, INT32_MAX},
        };
        for (const auto& c : cases) {
            RecordingCallback callback;
            CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
            URLStreamProvider::Request request;
            request.idleTimeoutMs = c.asked;
            provider->setRequest(request);
            EXPECT_EQ(provider->idleTimeoutMs(), c.applied) << c.asked;
            closeAndReap(provider, player.messageQueue(), callback);
        }
    }));
}

// The server is asked for no content coding; the one it applies anyway is
// undone, and the coded length is not taken for the body's.
TEST_F(HttpStreamTest, AContentCodingNobodyAskedForIsUndone) {
    LoopbackServer server;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("/zipped"), "GET", "");
        ASSERT_FALSE(callback.events.empty());
        EXPECT_EQ(callback.events.front(), "open -1");
        EXPECT_EQ(callback.events.back(), "complete");
        EXPECT_EQ(std::string(callback.data.begin(), callback.data.end()), repetitiveText());
        ASSERT_EQ(server.requestHeads().size(), 1u);
        EXPECT_NE(server.requestHeads()[0].find("\r\nAccept-Encoding: identity"), std::string::npos)
            << server.requestHeads()[0];
    }));
}

// Trust is the system's certificate authorities': a server that signed its
// own certificate is refused before anything is sent.
TEST_F(HttpStreamTest, AServerWithASelfSignedCertificateIsRefused) {
    loopback_tls::KeyAndCertificate identity;
    loopback_tls::makeCertificate(identity, "localhost", nullptr, -1, 30, 1);
    net_testing::LoopbackHttpsServer server(identity, "secret");
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        loadOverHttp(player, callback, server.url("localhost", "/"), "GET", "");
        EXPECT_EQ(callback.events, std::vector<std::string>{"error"});
        EXPECT_EQ(server.requests(), 0);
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
