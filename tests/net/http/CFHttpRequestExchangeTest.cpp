// CFHttpRequest's asynchronous send against the loopback server: the body
// streamed from a source or sent from the appended bytes, the answer's
// status (an interim 100 included), header lines, location and body.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/http/CFHttpRequest.h"
#include "tests/RealTimeWait.h"
#include "tests/net/LoopbackHttpServer.h"

namespace {

// A body of `total` bytes handed out at most `step` bytes at a time.
class PatternSource final : public HttpBodySource {
public:
    PatternSource(size_t total, size_t step) : m_total(total), m_step(step) {}
    size_t read(uint8_t* into, size_t room) override {
        const size_t count = std::min({room, m_step, m_total - m_at});
        for (size_t i = 0; i < count; i++)
            into[i] = uint8_t('a' + (m_at + i) % 26);
        m_at += count;
        return count;
    }
    static std::string expected(size_t total) {
        std::string text(total, ' ');
        for (size_t i = 0; i < total; i++)
            text[i] = char('a' + i % 26);
        return text;
    }

private:
    size_t m_total;
    size_t m_step;
    size_t m_at = 0;
};

int32_t portOf(net_testing::LoopbackHttpServer& server) {
    const std::string url = server.url("127.0.0.1", "");
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// Polls until the status is final, bounded by time.
int32_t awaitFinalStatus(const CFHttpRequest& request) {
    for (RealTimeWait wait(std::chrono::milliseconds(5)); wait.next();) {
        const int32_t status = request.statusCode();
        if (status != 0 && status != 100)
            return status;
    }
    return 0;
}

TEST(CFHttpRequestExchange, AStreamedBodyArrivesWholeAndTheAnswerIsKept) {
    net_testing::LoopbackHttpServer server;
    server.serve("/up", "text/plain", "ok", "X-Seen: yes\r\n");
    CFHttpRequest request(nullptr);
    request.setTarget("127.0.0.1", portOf(server), false);
    constexpr size_t kTotal = 100000;
    request.setBodySource(std::make_unique<PatternSource>(kTotal, 32768));
    ASSERT_TRUE(request.prepare("/up", "multipart/form-data; boundary=b", int32_t(kTotal), "POST"));
    EXPECT_TRUE(request.body().empty()) << "a streamed body is never buffered";
    ASSERT_EQ(request.sendAsync(), 0);
    EXPECT_EQ(awaitFinalStatus(request), 200);
    EXPECT_EQ(request.responseBody(), "ok");
    EXPECT_EQ(request.bytesWritten(), int32_t(kTotal));
    EXPECT_NE(request.responseHeaders().find("X-Seen: yes\r\n"), std::string::npos);
    ASSERT_EQ(server.requestBodies().size(), 1u);
    EXPECT_TRUE(server.requestBodies()[0] == PatternSource::expected(kTotal));
    const std::string head = server.requestHeads()[0];
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /up HTTP/1.1");
    for (const char* line : {"Content-Length: 100000", "Content-Type: multipart/form-data; boundary=b",
                             "x-zarvo-version: 12,0,0,62", "Connection: Close", "Accept-Types: text/*"})
        EXPECT_NE(head.find(line), std::string::npos) << line;
    EXPECT_EQ(head.find("Expect:"), std::string::npos);
}

struct AnswerCase {
    std::string response;
    int32_t status;
    const char* body;
    const char* location;
    std::string bytes;
};

TEST(CFHttpRequestExchange, StatusesOfAnswers) {
    const AnswerCase cases[] = {
        {"", 404, "", "", ""},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", 200, "hi", "", "hi"},
        {"HTTP/1.1 302 Found\r\nLocation: /else\r\nContent-Length: 0\r\n\r\n", 302, "", "/else", ""},
        // As text the body ends at its zero byte; its bytes are all kept.
        {std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\na\0bc", 42), 200, "a", "",
         std::string("a\0bc", 4)},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.status);
        net_testing::LoopbackHttpServer server;
        if (!c.response.empty())
            server.respond("/a", c.response);
        CFHttpRequest request(nullptr);
        request.setTarget("127.0.0.1", portOf(server), false);
        ASSERT_TRUE(request.prepare("/a", "text/plain", 5, "POST"));
        const uint8_t body[] = {'a', 'b', 'c', 'd', 'e', 'f'};
        request.appendBody(body, sizeof body);
        ASSERT_EQ(request.sendAsync(), 0);
        EXPECT_EQ(awaitFinalStatus(request), c.status);
        EXPECT_EQ(request.responseBody(), c.body);
        EXPECT_EQ(request.responseBytes(), c.bytes);
        EXPECT_EQ(request.location(), c.location);
        ASSERT_EQ(server.requestBodies().size(), 1u);
        EXPECT_EQ(server.requestBodies()[0], "abcde");
    }
}

TEST(CFHttpRequestExchange, ARefusedConnectionEndsAtMinusOne) {
    int32_t port;
    {
        net_testing::LoopbackHttpServer gone;
        port = portOf(gone);
    }
    CFHttpRequest request(nullptr);
    request.setTarget("127.0.0.1", port, false);
    ASSERT_TRUE(request.prepare("/", nullptr, 0, "POST"));
    ASSERT_EQ(request.sendAsync(), 0);
    EXPECT_EQ(awaitFinalStatus(request), -1);
    EXPECT_EQ(request.bytesWritten(), 0);
}

}  // namespace
