// HttpExchange against the loopback server: a body streamed from a source
// in small steps arrives whole, and a caller that cancels or lets go of a
// running exchange leaves no thread behind (the worker and the caller share
// the answer's fields: for ThreadSanitizer).
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/url/HttpExchange.h"
#include "tests/RealTimeWait.h"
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

}  // namespace
