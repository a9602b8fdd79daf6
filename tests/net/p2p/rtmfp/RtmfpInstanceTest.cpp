// The instance alone: its wait, its interface queues, datagram intake and
// the cookies of the responder's handshake.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SessionBase.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/support/Vlu.h"

namespace {

using rtmfptest::Endpoint;
using rtmfptest::TestNetwork;

// A session that reports a packet on every call and records its turns.
class CountingSession : public SessionBase {
public:
    CountingSession(RtmfpInstance* instance, int priority, std::vector<int>* turns)
        : SessionBase(instance), m_priority(priority), m_turns(turns) {}
    int fillPacket(int, uint32_t, int priority) override {
        m_turns->push_back(priority);
        return 2;
    }
    P2PSessionCrypto* keyForPacket(uint32_t) override { return nullptr; }
    void onPacket(const RtmfpAddress&, uint32_t, int) override {}

private:
    int m_priority;
    std::vector<int>* m_turns;
};

TEST(RtmfpInstanceTest, WaitsAtMostFiveSeconds) {
    TestNetwork network(11);
    Endpoint* a = network.add();
    EXPECT_LE(a->instance->nextTimeout(), 5000u);
    network.runFor(3700000);
    EXPECT_LE(a->instance->nextTimeout(1), 5000u);
    a->instance->setPeerSilenceTimeout(45000);
    EXPECT_EQ(a->instance->sessionTimeouts().peerSilence, 45000u);
    a->instance->setPeerSilenceTimeout(0);
    EXPECT_EQ(a->instance->sessionTimeouts().peerSilence, 120000u);
    a->instance->setKeepaliveIdleTime(0);
    EXPECT_EQ(a->instance->sessionTimeouts().keepaliveIdle, 3600000u);
}

TEST(RtmfpInstanceTest, HigherPrioritySendsFirstAndSendersRotate) {
    TestNetwork network(12);
    Endpoint* a = network.add();
    std::vector<int> turns;
    auto* low = new CountingSession(a->instance, 2, &turns);
    auto* high = new CountingSession(a->instance, 5, &turns);
    auto* second = new CountingSession(a->instance, 5, &turns);
    EXPECT_TRUE(a->instance->scheduleSession(a->interfaceIndex, low, 2));
    EXPECT_TRUE(a->instance->scheduleSession(a->interfaceIndex, high, 5));
    EXPECT_TRUE(a->instance->scheduleSession(a->interfaceIndex, second, 5));
    EXPECT_FALSE(a->instance->scheduleSession(a->interfaceIndex, low, 8));
    EXPECT_FALSE(a->instance->scheduleSession(99, low, 2));
    EXPECT_EQ(a->instance->retryInterface(a->interfaceIndex), 2);
    EXPECT_EQ(turns, std::vector<int>{5});
    EXPECT_EQ(a->instance->retryInterface(a->interfaceIndex), 2);
    EXPECT_EQ(a->instance->retryInterface(a->interfaceIndex), 2);
    EXPECT_EQ(turns, (std::vector<int>{5, 5, 5}));
    // A new instance drops its queue with the interfaces.
    release(low);
    release(high);
    release(second);
}

TEST(RtmfpInstanceTest, ShortDatagrams) {
    TestNetwork network(13);
    Endpoint* a = network.add();
    const uint8_t four[4] = {0, 0, 0, 0};
    a->instance->receivePacket(four, 3, a->address(), a->interfaceIndex);
    EXPECT_EQ(a->instance->datagramsTaken(), 0u);
    a->instance->receivePacket(four, 4, a->address(), a->interfaceIndex);
    EXPECT_EQ(a->instance->datagramsTaken(), 1u);
}

TEST(RtmfpInstanceTest, ChunkWritingLimits) {
    TestNetwork network(14);
    Endpoint* a = network.add();
    RtmfpInstance* instance = a->instance;
    instance->beginPacket(20, false);
    EXPECT_FALSE(instance->beginChunk(256));
    ASSERT_TRUE(instance->beginChunk(0x10));
    const uint8_t bytes[32] = {};
    EXPECT_TRUE(instance->appendToChunk(bytes, 10));
    EXPECT_FALSE(instance->appendToChunk(bytes, 10));
    EXPECT_EQ(instance->chunkPayloadLength(), 10u);
    instance->cancelChunk();
    EXPECT_TRUE(instance->packetIsEmpty());
    // A 6-byte enciphered packet: the scrambled ID reads zeros past its end.
    instance->beginPacket(1195, false);
    const uint32_t length = instance->finishPacket(nullptr, 0x01020304);
    ASSERT_GE(length, 4u);
    const uint8_t* out = instance->packetOutput();
    uint32_t words[3] = {};
    for (int w = 0; w < 3; ++w)
        for (int k = 0; k < 4; ++k)
            words[w] |= uint32_t(out[4 * w + k]) << (8 * k);
    EXPECT_EQ(words[0] ^ words[1] ^ words[2], 0x01020304u);
}

// Sends an initiator keying with the cookie to b; what b queues or posts.
void sendKeying(Endpoint* b, P2PCryptoAdapter* other, const RtmfpAddress& from, const std::string& cookie) {
    RtmfpInstance::InitiatorKeying keying = {};
    keying.initiatorSessionId = 7;
    keying.cookie = reinterpret_cast<const uint8_t*>(cookie.data());
    keying.cookieLength = uint32_t(cookie.size());
    keying.certificate = other->certificate()->bytes();
    keying.certificateLength = other->certificate()->length();
    const uint8_t component[2] = {0, 0};
    keying.component = component;
    keying.componentLength = 2;
    b->instance->onInitiatorKeying(keying, from, b->interfaceIndex);
}

TEST(RtmfpInstanceTest, CookiesOfThisAndThePreviousEpochAreAccepted) {
    TestNetwork network(15);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    network.runFor(80000);  // uptime 80 s: epoch 1
    const std::string current = b->instance->makeCookie(a->address(), 0);
    const std::string previous = b->instance->makeCookie(a->address(), 1);
    const std::string twoBack = b->instance->makeCookie(a->address(), 2);
    EXPECT_TRUE(b->instance->isOwnCookieShape(reinterpret_cast<const uint8_t*>(current.data()), 64));
    for (const std::string* cookie : {&current, &previous}) {
        b->events.clear();
        sendKeying(b, &a->crypto, a->address(), *cookie);
        ASSERT_EQ(b->events.size(), 1u);
        EXPECT_EQ(b->events[0].first, RtmfpInstance::kEventComputeResponderKeying);
        b->instance->dispatchEvent(RtmfpInstance::kEventDropHold, b->events[0].second);
    }
    b->events.clear();
    // Two epochs old: a Cookie Change with the old and the current cookie.
    std::vector<std::string> sent;
    network.filter = [&](int from, int, const std::string& bytes) {
        if (from == 1)
            sent.push_back(bytes);
        return false;
    };
    sendKeying(b, &a->crypto, a->address(), twoBack);
    EXPECT_TRUE(b->events.empty());
    network.runFor(1);
    ASSERT_EQ(sent.size(), 1u);
    uint8_t plain[8192];
    uint32_t length = 0;
    ASSERT_TRUE(b->crypto.decrypt(nullptr, reinterpret_cast<const uint8_t*>(sent[0].data()) + 4,
                                  uint32_t(sent[0].size() - 4), plain, sizeof plain, &length));
    const uint32_t chunk = 3;  // flags and timestamp
    ASSERT_EQ(plain[chunk], StartupSession::kCookieChange);
    const uint8_t* payload = plain + chunk + 3;
    EXPECT_EQ(payload[0], 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload + 1), 64), twoBack);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload + 65), 64), current);
    // Another length is ignored.
    sent.clear();
    sendKeying(b, &a->crypto, a->address(), current.substr(0, 40));
    network.runFor(1);
    EXPECT_TRUE(sent.empty());
}

TEST(RtmfpInstanceTest, ClosedNoticeComesOnceAfterTheLastSession) {
    TestNetwork network(16);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    SendFlow* flow = a->openFlowTo(b);
    ASSERT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
    a->instance->close(RtmfpSession::kCloseAbort);
    EXPECT_EQ(a->instance->openFlowTo(nullptr, 0, nullptr), nullptr);
    network.runFor(1000);
    EXPECT_EQ(a->closedNotices, 1);
    EXPECT_EQ(a->instance->sessionCount(), 0u);
    // The far end hears the abort's close acknowledgement.
    network.runFor(1000);
    EXPECT_EQ(b->instance->sessionCount(), 0u);
    release(flow);
}

}  // namespace
