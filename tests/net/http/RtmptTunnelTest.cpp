// The HTTP tunnel against a tunnel stand-in on the loopback server: open
// (with the ident answer's address, and again by name when that fails),
// sends with their sequence numbers, answers read in order, the first
// byte's poll interval and the even byte that ends the connection, the
// server's pipelining limit, and the open answers that fail.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/http/CFHttpPostRequest.h"
#include "net/stream/rtmp/RtmptTunnel.h"
#include "tests/net/LoopbackHttpServer.h"

namespace rtmpt_tunnel_test {

using Clock = std::chrono::steady_clock;

int32_t portOf(net_testing::LoopbackHttpServer& server) {
    const std::string url = server.url("127.0.0.1", "");
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// The engine side: real requests, the real clock, and a record of the idle
// polls the tunnel asks for (each posted at once when `postIdle` is set).
class LoopbackEngine final : public RtmptTunnelEngine {
public:
    std::unique_ptr<HttpPostRequest> newPostRequest() override {
        return std::make_unique<CFHttpPostRequest>(nullptr);
    }
    int64_t playerTimeMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }
    void pause(int32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    void requestIdlePoll() override {
        if (idlePolls++ == 0)
            firstIdlePoll = Clock::now();
        if (tunnel != nullptr)
            tunnel->idle();
    }
    void wake() override {}
    bool isClosing() override { return false; }

    RtmptTunnel* tunnel = nullptr;
    std::atomic<int> idlePolls{0};
    Clock::time_point firstIdlePoll;
};

// Reads `count` bytes (or until the read ends) from the tunnel.
std::string readBytes(RtmptTunnel& tunnel, size_t count) {
    std::string text;
    uint8_t buffer[64];
    while (text.size() < count) {
        const int32_t got = tunnel.read(buffer, int32_t(std::min(sizeof buffer, count - text.size())));
        if (got <= 0)
            break;
        text.append(reinterpret_cast<const char*>(buffer), size_t(got));
    }
    return text;
}

std::vector<std::string> linesStartingWith(net_testing::LoopbackHttpServer& server, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : server.requestLines())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

const uint8_t* bytesOf(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

class RtmptTunnelTest : public ::testing::Test {
protected:
    void answer(const std::string& path, const std::string& body, const std::string& headers = "") {
        server.serve(path, "application/x-zcs", body, headers);
    }

    net_testing::LoopbackHttpServer server;
    LoopbackEngine engine;
};

TEST_F(RtmptTunnelTest, OpensAtTheIdentAddressThenSendsAndReadsInOrder) {
    answer("/zcs/ident2", "127.0.0.1\n");
    answer("/open/1", "T1\n");
    answer("/send/T1/0", "\x21hello");
    // RTMP bytes hold zeros: the answer reaches the reader whole.
    answer("/send/T1/1", std::string("\x01w\0rld", 6));
    RtmptTunnel tunnel(&engine);
    tunnel.setContentType("application/x-zcs");
    ASSERT_EQ(tunnel.open("localhost", portOf(server), false), 1);
    EXPECT_EQ(tunnel.host(), "127.0.0.1");
    EXPECT_EQ(tunnel.tunnelId(), "T1");
    EXPECT_EQ(tunnel.maxPipelined(), 1);

    EXPECT_EQ(tunnel.send(bytesOf("abc"), 3), 3);
    EXPECT_EQ(tunnel.send(bytesOf("de"), 2), 2);
    EXPECT_EQ(readBytes(tunnel, 5), "hello");
    EXPECT_EQ(tunnel.pollInterval(), 512);
    EXPECT_EQ(readBytes(tunnel, 5), std::string("w\0rld", 5));
    EXPECT_EQ(tunnel.pollInterval(), 0);
    tunnel.close();
    EXPECT_FALSE(tunnel.isOpen());
    EXPECT_EQ(tunnel.read(nullptr, 1), 0) << "a closed tunnel reads nothing";

    // Each request travels on a connection of its own, yet they arrive in
    // order.
    EXPECT_EQ(server.requestLines(),
              (std::vector<std::string>{"POST /zcs/ident2 HTTP/1.1", "POST /open/1 HTTP/1.1",
                                        "POST /send/T1/0 HTTP/1.1", "POST /send/T1/1 HTTP/1.1",
                                        "POST /close/T1/2 HTTP/1.1"}));
    const std::vector<std::string> bodies = server.requestBodies();
    EXPECT_EQ(bodies[1], std::string(1, '\0'));
    EXPECT_EQ(bodies[2], "abc");
    EXPECT_EQ(bodies[3], "de");
    for (const std::string& head : server.requestHeads())
        EXPECT_NE(head.find("Content-Type: application/x-zcs"), std::string::npos) << head;
}

TEST_F(RtmptTunnelTest, AContentTypeWithALineBreakAddsNoHeaderLine) {
    answer("/open/1", "T4\n");
    RtmptTunnel tunnel(&engine);
    tunnel.setContentType("application/x-zcs\r\nX-Injected: 1");
    ASSERT_EQ(tunnel.open("127.0.0.1", portOf(server), false), 1);
    for (const std::string& head : server.requestHeads()) {
        EXPECT_EQ(head.find("X-Injected"), std::string::npos) << head;
        EXPECT_NE(head.find("Content-Type: application/x-zcs"), std::string::npos) << head;
    }
}

TEST_F(RtmptTunnelTest, AnIdentAddressThatCannotBeReachedIsLeftForTheHostName) {
    // Nothing listens on ::1 here: the open is tried again by name.
    answer("/zcs/ident2", "::1\n");
    answer("/open/1", "T2\n");
    RtmptTunnel tunnel(&engine);
    ASSERT_EQ(tunnel.open("127.0.0.1", portOf(server), false), 1);
    EXPECT_EQ(tunnel.host(), "127.0.0.1");
    EXPECT_EQ(tunnel.tunnelId(), "T2");
}

TEST_F(RtmptTunnelTest, TheFirstByteSetsThePollIntervalAndAnEvenOneEnds) {
    answer("/open/1", "T3\n");
    answer("/send/T3/0", "\x21x");
    answer("/idle/T3/1", "\x20");
    RtmptTunnel tunnel(&engine);
    engine.tunnel = &tunnel;
    ASSERT_EQ(tunnel.open("127.0.0.1", portOf(server), false), 1);
    ASSERT_EQ(tunnel.send(bytesOf("a"), 1), 1);
    EXPECT_EQ(readBytes(tunnel, 1), "x");
    const Clock::time_point answered = Clock::now();
    // Nothing is outstanding: the next poll is asked for 512 ms after the
    // answer, and its answer's 0x20 ends the connection.
    uint8_t byte = 0;
    EXPECT_EQ(tunnel.read(&byte, 1), -1);
    ASSERT_GE(engine.idlePolls.load(), 1);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(engine.firstIdlePoll - answered);
    EXPECT_GE(waited.count(), 480);
    EXPECT_LT(waited.count(), 1500);
    EXPECT_EQ(linesStartingWith(server, "POST /idle"), (std::vector<std::string>{"POST /idle/T3/1 HTTP/1.1"}));
}

TEST_F(RtmptTunnelTest, TheServersPipeliningLimitBoundsTheOutstandingRequests) {
    struct Case {
        const char* header;
        size_t outstanding;
    };
    const Case cases[] = {{"x-rtmpt-max-pipelined-requests: 4\r\n", 5},
                          {"X-RTMPT-Max-Pipelined-Requests: 0\r\n", 2},
                          {"X-RTMPT-Max-Pipelined-Requests: many\r\n", 2}};
    for (const Case& c : cases) {
        net_testing::LoopbackHttpServer local;
        local.serve("/open/1", "application/x-zcs", "P\n", c.header);
        for (int i = 0; i < 6; i++)
            local.serve("/send/P/" + std::to_string(i), "application/x-zcs", "\x01y");
        RtmptTunnel tunnel(&engine);
        ASSERT_EQ(tunnel.open("127.0.0.1", portOf(local), false), 1) << c.header;
        std::thread sender([&] {
            for (int i = 0; i < 6; i++)
                tunnel.send(bytesOf("z"), 1);
        });
        // The allowed requests arrive; then no more come while nothing is read.
        const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
        while (linesStartingWith(local, "POST /send").size() < c.outstanding && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(linesStartingWith(local, "POST /send").size(), c.outstanding) << c.header;
        // Each answer read to its end lets one more request go.
        EXPECT_EQ(readBytes(tunnel, 6), "yyyyyy") << c.header;
        sender.join();
        EXPECT_EQ(linesStartingWith(local, "POST /send").size(), 6u) << c.header;
    }
}

TEST_F(RtmptTunnelTest, OpenAnswersThatGiveNoTunnelIdFail) {
    struct Case {
        std::string answer;
        bool opens;
    };
    const Case cases[] = {
        {std::string(31, 'i') + "\n", true},
        {std::string(32, 'i') + "\n", false},
        {"\n", false},
        {"T9", false},
    };
    for (const Case& c : cases) {
        answer("/open/1", c.answer);
        RtmptTunnel tunnel(&engine);
        EXPECT_EQ(tunnel.open("127.0.0.1", portOf(server), false), c.opens ? 1 : 0) << c.answer;
        EXPECT_EQ(tunnel.isOpen(), c.opens);
        EXPECT_EQ(tunnel.send(bytesOf("q"), 1), c.opens ? 1 : -1);
    }
}

TEST_F(RtmptTunnelTest, AnAnswerTheClientCouldNotCarryWholeEndsTheReadUnread) {
    // An answer whose bytes did not all arrive, or with an error status, must
    // not pass as RTMP bytes; zeros in a good answer are RTMP bytes like any
    // other.
    struct Case {
        std::string response;
        const char* what;
        std::string read;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\x01" "a", "an answer short of its length", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" + std::string("\x01" "a\0b", 4), "a zero byte",
         std::string("a\0b", 3)},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\n\x01" "e", "a server error", ""},
    };
    for (const Case& c : cases) {
        net_testing::LoopbackHttpServer local;
        local.serve("/open/1", "application/x-zcs", "Z\n");
        local.respond("/send/Z/0", c.response);
        RtmptTunnel tunnel(&engine);
        ASSERT_EQ(tunnel.open("127.0.0.1", portOf(local), false), 1);
        ASSERT_EQ(tunnel.send(bytesOf("q"), 1), 1);
        if (c.read.empty()) {
            uint8_t buffer[8];
            EXPECT_EQ(tunnel.read(buffer, sizeof buffer), -1) << c.what;
        } else {
            EXPECT_EQ(readBytes(tunnel, c.read.size()), c.read) << c.what;
        }
    }
}

}  // namespace rtmpt_tunnel_test
