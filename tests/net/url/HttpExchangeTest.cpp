// HttpExchange against the loopback server: a body streamed from a source
// in small steps arrives whole, a caller that cancels or lets go of a
// running exchange leaves no thread behind (the worker and the caller share
// the answer's fields: for ThreadSanitizer), the idle time-out ends a
// silent exchange but not a slow one, and a content coding the caller did
// not ask for is undone.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/url/HttpExchange.h"
#include "tests/RealTimeWait.h"
#include "tests/net/GzipText.h"
#include "tests/net/LoopbackHttpServer.h"

namespace {

// `total` bytes of letters, `step` at a time, `pause` before each step.
class SlowSource final : public HttpBodySource {
public:
    SlowSource(size_t total, size_t step, std::chrono::microseconds pause)
        : m_total(total), m_step(step), m_pause(pause) {}
    size_t read(uint8_t* into, size_t room) override {
        std::this_thread::sleep_for(m_pause);
        const size_t count = std::min({room, m_step, m_total - m_at});
        for (size_t i = 0; i < count; i++)
            into[i] = uint8_t('a' + (m_at + i) % 26);
        m_at += count;
        return count;
    }

private:
    size_t m_total;
    size_t m_step;
    std::chrono::microseconds m_pause;
    size_t m_at = 0;
};

HttpExchange::Request post(const std::string& url, size_t total, size_t step, std::chrono::microseconds pause) {
    HttpExchange::Request request;
    request.url = url;
    request.method = "POST";
    request.headers = {{"Content-Type", "text/plain"}, {"Content-Length", "999"}};
    request.bodyLength = int64_t(total);
    request.body = std::make_unique<SlowSource>(total, step, pause);
    request.sendCookies = false;
    return request;
}

int32_t awaitFinal(const HttpExchange& exchange) {
    for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next();) {
        const int32_t status = exchange.status();
        if (status != 0 && status != 100)
            return status;
    }
    return 0;
}

TEST(HttpExchange, ABodyInSmallStepsArrivesWhole) {
    net_testing::LoopbackHttpServer server;
    server.serve("/p", "text/plain", "done", "Location: /next\r\n");
    auto exchange = HttpExchange::start(post(server.url("127.0.0.1", "/p"), 70000, 7, std::chrono::microseconds(0)));
    ASSERT_NE(exchange, nullptr);
    // Read while the worker writes them.
    for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && exchange->status() == 0;) {
        exchange->bytesWritten();
        exchange->responseBody();
    }
    EXPECT_EQ(awaitFinal(*exchange), 200);
    EXPECT_EQ(exchange->bytesWritten(), 70000);
    EXPECT_EQ(exchange->responseBody(), "done");
    EXPECT_EQ(exchange->location(), "/next");
    ASSERT_EQ(server.requestBodies().size(), 1u);
    EXPECT_EQ(server.requestBodies()[0].size(), 70000u);
    EXPECT_NE(server.requestHeads()[0].find("Content-Length: 70000"), std::string::npos)
        << "the declared length, not the caller's field";
}

TEST(HttpExchange, CancelledOrDroppedExchangesEndOnTheirOwn) {
    net_testing::LoopbackHttpServer server;
    server.serve("/p", "text/plain", "done");
    for (int round = 0; round < 6; round++) {
        auto exchange =
            HttpExchange::start(post(server.url("127.0.0.1", "/p"), 1 << 20, 1024, std::chrono::microseconds(200)));
        ASSERT_NE(exchange, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        std::weak_ptr<HttpExchange> watched = exchange;
        if (round % 2 == 0) {
            exchange->cancel();
            EXPECT_EQ(awaitFinal(*exchange), -1);
        }
        exchange.reset();
        bool ended = false;
        for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next() && !ended;)
            ended = watched.expired();
        // A dropped exchange runs to its end (1 MiB at 200 us a KiB).
        EXPECT_TRUE(ended) << round;
    }
}

// Keeps what one performed exchange tells.
struct HeardExchange final : HttpExchange::Listener {
    bool onHead(const HttpExchange::Head& head) override {
        status = head.status;
        expectedLength = head.expectedLength;
        return true;
    }
    bool onBody(const char* bytes, size_t length) override {
        body.append(bytes, length);
        return true;
    }
    int32_t status = 0;
    int64_t expectedLength = 0;
    std::string body;
};

TEST(HttpExchange, TheIdleTimeOutEndsASilentExchangeButNotASlowOne) {
    net_testing::LoopbackHttpServer server;
    server.silence("/silent");
    server.serve("/p", "text/plain", "done");
    {
        HttpExchange::Request request;
        request.url = server.url("127.0.0.1", "/silent");
        request.method = "GET";
        request.idleTimeoutMs = 1000;
        HeardExchange heard;
        const auto start = std::chrono::steady_clock::now();
        const HttpExchange::Outcome outcome = HttpExchange::perform(request, heard);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(outcome.failure, HttpExchange::Failure::kTimedOut);
        EXPECT_GE(took, std::chrono::milliseconds(1000));
        EXPECT_LT(took, std::chrono::seconds(10));
    }
    // Three seconds of body in steps 300 ms apart: never a second idle.
    HttpExchange::Request slow = post(server.url("127.0.0.1", "/p"), 10, 1, std::chrono::milliseconds(300));
    slow.idleTimeoutMs = 1000;
    HeardExchange heard;
    EXPECT_EQ(HttpExchange::perform(slow, heard).failure, HttpExchange::Failure::kNone);
    EXPECT_EQ(heard.status, 200);
    EXPECT_EQ(heard.body, "done");
}

TEST(HttpExchange, ACodingTheCallerDidNotAskForIsUndone) {
    net_testing::LoopbackHttpServer server;
    const std::string zipped = net_testing::gzipOf(net_testing::repetitiveText());
    server.respond("/zipped", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                  std::to_string(zipped.size()) + "\r\n\r\n" + zipped);
    struct Case {
        const char* name;
        bool onlyCallerFields;
        const char* acceptEncoding;  // the caller's field, or null
        const char* sentField;       // what the server saw, or null for none
        bool undone;
    };
    const Case cases[] = {
        {"the provider's form", false, nullptr, "Accept-Encoding: identity", true},
        {"only the caller's fields", true, nullptr, nullptr, true},
        {"asked for gzip", false, "gzip", "Accept-Encoding: gzip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpExchange::Request request;
        request.url = server.url("127.0.0.1", "/zipped");
        request.method = "GET";
        request.sendCookies = false;
        request.onlyCallerFields = c.onlyCallerFields;
        if (c.acceptEncoding != nullptr)
            request.headers = {{"Accept-Encoding", c.acceptEncoding}};
        HeardExchange heard;
        EXPECT_TRUE(HttpExchange::perform(request, heard).succeeded());
        EXPECT_EQ(heard.body, c.undone ? net_testing::repetitiveText() : zipped);
        EXPECT_EQ(heard.expectedLength, c.undone ? -1 : int64_t(zipped.size()));
        const std::string head = server.requestHeads().back() + "\r\n";
        const size_t field = head.find("Accept-Encoding");
        if (c.sentField == nullptr) {
            EXPECT_EQ(field, std::string::npos) << head;
        } else {
            EXPECT_NE(head.find(std::string("\r\n") + c.sentField + "\r\n"), std::string::npos) << head;
        }
    }
}

}  // namespace
