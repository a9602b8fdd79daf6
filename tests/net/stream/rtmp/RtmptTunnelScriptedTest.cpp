// The HTTP tunnel against scripted requests, for what a loopback server
// cannot show: no ident request over HTTPS, a connection closed during the
// open, an abort that frees a blocked read, and the poll intervals the
// first byte gives.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/stream/rtmp/RtmptTunnel.h"

namespace rtmpt_scripted_test {

// Answers by path; a path without an answer keeps its answer pending (0
// from every read) until cancelled.
struct Script {
    std::vector<std::pair<std::string, std::string>> answers;
    std::vector<std::string> posts;
    std::string headers;
};

class ScriptedRequest final : public HttpPostRequest {
public:
    explicit ScriptedRequest(Script& script) : m_script(script) {}
    bool post(const char* host, const char* path, int32_t port, const uint8_t*, int32_t, bool secure,
              const char*) override {
        m_script.posts.push_back(std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
                                 path);
        for (const auto& [answerPath, body] : m_script.answers) {
            if (answerPath == path) {
                m_body = body;
                m_answered = true;
            }
        }
        return true;
    }
    int32_t read(uint8_t* into, int32_t room) override {
        if (m_cancelled.load())
            return -1;
        if (!m_answered)
            return 0;
        if (m_at == m_body.size())
            return -1;
        const size_t count = std::min(size_t(room), m_body.size() - m_at);
        std::copy_n(m_body.data() + m_at, count, into);
        m_at += count;
        return int32_t(count);
    }
    std::string responseHeaders() override { return m_script.headers; }
    void cancel() override { m_cancelled.store(true); }

private:
    Script& m_script;
    std::string m_body;
    size_t m_at = 0;
    bool m_answered = false;
    std::atomic<bool> m_cancelled{false};
};

class ScriptedEngine final : public RtmptTunnelEngine {
public:
    explicit ScriptedEngine(Script& script) : m_script(script) {}
    std::unique_ptr<HttpPostRequest> newPostRequest() override { return std::make_unique<ScriptedRequest>(m_script); }
    int64_t playerTimeMs() override { return 0; }
    void pause(int32_t) override {
        pauses.fetch_add(1);
        std::this_thread::yield();
    }
    void requestIdlePoll() override {}
    void wake() override {}
    bool isClosing() override { return closing.load() || (closeAfterPauses > 0 && pauses.load() >= closeAfterPauses); }

    std::atomic<int> pauses{0};
    std::atomic<bool> closing{false};
    int closeAfterPauses = 0;

private:
    Script& m_script;
};

TEST(RtmptTunnelScripted, OverHttpsTheTunnelOpensWithoutAnIdentRequest) {
    Script script;
    script.answers = {{"/open/1", "S1\n"}, {"/send/S1/0", "\x01" "a"}, {"/idle/S1/1", "\x21"}};
    ScriptedEngine engine(script);
    RtmptTunnel tunnel(&engine);
    ASSERT_EQ(tunnel.open("media.example", 443, true), 1);
    EXPECT_EQ(tunnel.send(reinterpret_cast<const uint8_t*>("x"), 1), 1);
    EXPECT_EQ(tunnel.idle(), 0) << "a request is outstanding";
    uint8_t byte = 0;
    EXPECT_EQ(tunnel.read(&byte, 1), 1);
    EXPECT_EQ(tunnel.pollInterval(), 0) << "0x01 polls as soon as nothing is outstanding";
    EXPECT_EQ(script.posts, (std::vector<std::string>{"https://media.example:443/open/1",
                                                       "https://media.example:443/send/S1/0"}));
}

TEST(RtmptTunnelScripted, AConnectionClosedDuringTheOpenEndsIt) {
    Script script;  // "/open/1" never answers
    ScriptedEngine engine(script);
    engine.closeAfterPauses = 5;
    RtmptTunnel tunnel(&engine);
    EXPECT_EQ(tunnel.open("127.0.0.1", 80, true), 0);
    EXPECT_FALSE(tunnel.isOpen());
}

TEST(RtmptTunnelScripted, AnAbortFreesABlockedRead) {
    Script script;
    script.answers = {{"/open/1", "S2\n"}};  // the send's answer never comes
    ScriptedEngine engine(script);
    RtmptTunnel tunnel(&engine);
    ASSERT_EQ(tunnel.open("127.0.0.1", 80, true), 1);
    ASSERT_EQ(tunnel.send(reinterpret_cast<const uint8_t*>("x"), 1), 1);
    std::atomic<int32_t> result{1};
    std::thread reader([&] {
        uint8_t byte = 0;
        result.store(tunnel.read(&byte, 1));
    });
    while (engine.pauses.load() < 3)
        std::this_thread::yield();
    tunnel.abort();
    reader.join();
    EXPECT_EQ(result.load(), -1);
}

TEST(RtmptTunnelScripted, ASenderPastThePipeliningLimitWaitsForTheReader) {
    Script script;
    script.headers = "X-RTMPT-Max-Pipelined-Requests: 2\r\n";
    script.answers = {{"/open/1", "S3\n"}};
    for (int i = 0; i < 5; i++)
        script.answers.emplace_back("/send/S3/" + std::to_string(i), "\x01" "b");
    ScriptedEngine engine(script);
    RtmptTunnel tunnel(&engine);
    ASSERT_EQ(tunnel.open("127.0.0.1", 80, true), 1);
    EXPECT_EQ(tunnel.maxPipelined(), 2);
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < 5; i++)
            sent.fetch_add(tunnel.send(reinterpret_cast<const uint8_t*>("y"), 1));
    });
    while (engine.pauses.load() < 20)
        std::this_thread::yield();
    EXPECT_EQ(sent.load(), 3) << "at most the limit plus one outstanding";
    std::string read;
    uint8_t byte = 0;
    while (read.size() < 5 && tunnel.read(&byte, 1) == 1)
        read += char(byte);
    sender.join();
    EXPECT_EQ(read, "bbbbb");
    EXPECT_EQ(sent.load(), 5);
}

}  // namespace rtmpt_scripted_test
