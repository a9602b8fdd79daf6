// http through a loopback server: responses, statuses and redirects.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

// Answers on 127.0.0.1: /moved redirects with 302 to /target, /kept with
// 307 to /target, /missing is 404, /target 200 with "hello".
class LoopbackServer {
public:
    LoopbackServer() {
        m_server.respond("/moved", "HTTP/1.1 302 Found\r\nLocation: /target\r\nContent-Length: 3\r\n\r\nold");
        m_server.respond("/kept",
                         "HTTP/1.1 307 Temporary Redirect\r\nLocation: /target\r\nContent-Length: 0\r\n\r\n");
        m_server.respond("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
        m_server.serve("/target", "text/plain", "hello");
    }
    std::string url(const char* path) const { return m_server.url("127.0.0.1", path); }
    std::vector<std::string> requestLines() { return m_server.requestLines(); }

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
