// When a session acknowledges, how far it sends ahead of acknowledgements,
// and the startup's retransmission schedules.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/StartupSession.h"

namespace {

using rtmfptest::Endpoint;
using rtmfptest::TestNetwork;

struct WarmPair {
    explicit WarmPair(uint32_t seed) : network(seed) {
        a = network.add();
        b = network.add();
        flow = a->openFlowTo(b);
        EXPECT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
        // A first message, so that acknowledgements are no longer hurried.
        flow->write("warm", 4);
        EXPECT_TRUE(network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
        network.runFor(1000);
    }
    ~WarmPair() { release(flow); }
    uint32_t timeToAck() {
        const uint32_t start = network.now;
        EXPECT_TRUE(network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
        return network.now - start;
    }
    TestNetwork network;
    Endpoint* a;
    Endpoint* b;
    SendFlow* flow;
};

TEST(RtmfpSessionTimingTest, EverySecondDataPacketIsAcknowledgedAtOnce) {
    WarmPair one(31);
    ASSERT_TRUE(one.flow->write("single", 6));
    // 10 ms there, 200 ms of delay, 10 ms back.
    EXPECT_EQ(one.timeToAck(), 220u);
    WarmPair two(32);
    const std::string big(1000, 'b');
    ASSERT_TRUE(two.flow->write(big.data(), 1000));
    ASSERT_TRUE(two.flow->write(big.data(), 1000));  // a packet of its own
    EXPECT_EQ(two.timeToAck(), 20u);
}

TEST(RtmfpSessionTimingTest, SixDataPacketsGoAheadOfAcknowledgements) {
    WarmPair pair(33);
    pair.flow->session()->timing().cwnd = 1000000;
    uint32_t sent = 0;
    pair.network.filter = [&](int from, int, const std::string&) {
        sent += from == 0;
        return false;
    };
    const std::string big(1000, 'b');
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(pair.flow->write(big.data(), 1000));
    pair.network.runFor(100);
    EXPECT_EQ(sent, 6u);
    EXPECT_EQ(pair.flow->session()->packetsSinceAck(), 6u);
}

TEST(RtmfpSessionTimingTest, RedirectsFillTheHelloTargets) {
    TestNetwork network(34);
    Endpoint* a = network.add();
    RtmfpSession* session = a->instance->createSession();
    session->beginOpening(nullptr, 0);
    std::vector<RtmfpAddress> addresses;
    for (int i = 0; i < 30; ++i) {
        const uint8_t bytes[4] = {127, 0, 1, uint8_t(i + 1)};
        addresses.push_back(RtmfpAddress::fromBytes(bytes, 4, 1935));
    }
    session->onRedirect(a->address(), {});
    EXPECT_EQ(session->helloTargetCount(), 1u);  // the sender itself
    session->onRedirect(a->address(), addresses);
    EXPECT_EQ(session->helloTargetCount(), 24u);
    retain(session);
    session->close(RtmfpSession::kCloseAbort);
    EXPECT_EQ(session->state(), RtmfpSession::kOpenFailed);
    EXPECT_EQ(a->instance->sessionCount(), 0u);
    release(session);
}

std::vector<uint32_t> handshakeSendTimes(const Endpoint* endpoint, uint8_t chunkType, uint32_t start) {
    std::vector<uint32_t> times;
    for (auto& send : endpoint->sends) {
        auto types = rtmfptest::handshakeChunkTypes(const_cast<P2PCryptoAdapter*>(&endpoint->crypto), send.second);
        if (!types.empty() && types[0] == chunkType)
            times.push_back(send.first - start);
    }
    return times;
}

TEST(RtmfpSessionTimingTest, HellosAreRepeatedWithGrowingGaps) {
    TestNetwork network(35);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    network.filter = [](int, int, const std::string&) { return false; };
    a->logSends = true;
    const uint32_t start = network.now;
    SendFlow* flow = a->openFlowTo(b);
    network.runFor(10000);
    EXPECT_EQ(handshakeSendTimes(a, StartupSession::kInitiatorHello, start), (std::vector<uint32_t>{0, 1500, 4500, 9000}));
    // The opening gives up after 95 s and the flow hears of it.
    network.runFor(90000);
    EXPECT_EQ(a->delegate.sendClosed.size(), 1u);
    EXPECT_EQ(a->instance->sessionCount(), 0u);
    release(flow);
}

TEST(RtmfpSessionTimingTest, KeyingIsRepeatedUntilTheSessionOpens) {
    TestNetwork network(36);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    a->logSends = true;
    int keyings = 0;
    P2PCryptoAdapter* crypto = &a->crypto;
    network.filter = [&](int from, int, const std::string& bytes) {
        auto types = rtmfptest::handshakeChunkTypes(crypto, bytes);
        const bool keying = from == 0 && !types.empty() && types[0] == StartupSession::kInitiatorKeying;
        return !keying || ++keyings > 5;
    };
    SendFlow* flow = a->openFlowTo(b);
    ASSERT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 30000));
    network.runFor(30000);
    std::vector<uint32_t> times = handshakeSendTimes(a, StartupSession::kInitiatorKeying, 0);
    ASSERT_EQ(times.size(), 6u);
    for (uint32_t& time : times)
        time -= handshakeSendTimes(a, StartupSession::kInitiatorKeying, 0)[0];
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 1500, 4500, 9000, 15000, 22500}));
    release(flow);
}

}  // namespace

namespace {

TEST(RtmfpSessionTimingTest, AnIdleSessionPingsAfterItsKeepaliveTime) {
    WarmPair pair(37);
    pair.flow->setSessionKeepaliveIdleTime(20000);
    pair.a->logSends = true;
    const uint32_t start = pair.network.now;
    pair.network.runFor(45000);
    ASSERT_GE(pair.a->sends.size(), 2u);
    // The first check runs at once and finds the session idle for less
    // than 20 s (its last packet left about a second before); each ping
    // then leaves 20 s after the last sending.
    const uint32_t first = pair.a->sends[0].first - start;
    EXPECT_GE(first, 18000u);
    EXPECT_LE(first, 20000u);
    EXPECT_EQ(pair.a->sends[1].first - pair.a->sends[0].first, 20000u);
    EXPECT_TRUE(pair.flow->session()->isOpen());
}

TEST(RtmfpSessionTimingTest, PeerSilenceClosesTheSession) {
    WarmPair pair(38);
    pair.flow->setSessionPeerSilenceTimeout(45000);
    pair.network.filter = [](int from, int, const std::string&) { return from != 1; };
    ASSERT_TRUE(pair.flow->write("unanswered", 10));
    pair.network.runFor(44000);
    EXPECT_TRUE(pair.a->delegate.sendClosed.empty());
    ASSERT_TRUE(pair.network.runUntil([&] { return !pair.a->delegate.sendClosed.empty(); }, 20000));
    EXPECT_EQ(pair.flow->session(), nullptr);
}

}  // namespace
