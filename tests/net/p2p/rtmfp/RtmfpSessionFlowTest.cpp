// Two instances over the simulated network: a session opens, messages
// travel on flows, acknowledgements, retransmission and close.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"

namespace {

using rtmfptest::Endpoint;
using rtmfptest::TestNetwork;

struct Pair {
    explicit Pair(uint32_t seed) : network(seed) {
        a = network.add();
        b = network.add();
    }
    // Opens a flow from a to b and waits for its session.
    SendFlow* open() {
        SendFlow* flow = a->openFlowTo(b);
        EXPECT_NE(flow, nullptr);
        EXPECT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
        return flow;
    }
    TestNetwork network;
    Endpoint* a;
    Endpoint* b;
};

TEST(RtmfpSessionFlowTest, OpensASessionAndCarriesAMessage) {
    Pair pair(1);
    SendFlow* flow = pair.open();
    ASSERT_NE(flow->session(), nullptr);
    EXPECT_TRUE(flow->write("hello", 5));
    ASSERT_TRUE(pair.network.runUntil([&] { return !pair.b->delegate.messages.empty(); }, 5000));
    EXPECT_EQ(pair.b->delegate.messages[0].bytes, "hello");
    ASSERT_TRUE(pair.network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
    // Both ends hold the same nonces, swapped.
    ASSERT_EQ(pair.b->delegate.incoming.size(), 1u);
    RecvFlow* far = pair.b->delegate.incoming[0];
    uint8_t near[32], farSide[32], otherNear[32], otherFar[32];
    EXPECT_EQ(flow->getNearNonce(near, 32), 32u);
    EXPECT_EQ(flow->getFarNonce(farSide, 32), 32u);
    EXPECT_EQ(far->getNearNonce(otherNear, 32), 32u);
    EXPECT_EQ(far->getFarNonce(otherFar, 32), 32u);
    EXPECT_EQ(0, memcmp(near, otherFar, 32));
    EXPECT_EQ(0, memcmp(farSide, otherNear, 32));
    // The far end's name, read from the session.
    P2PEndpointDiscriminator name;
    ASSERT_TRUE(name.setFromSessionPeer(*flow->session()));
    EXPECT_STREQ(name.peerID(), pair.b->crypto.peerID());
    RtmfpSession idle(pair.a->instance, 99);
    EXPECT_FALSE(name.setFromSessionPeer(idle));
    flow->close();
    ASSERT_TRUE(pair.network.runUntil([&] { return !pair.b->delegate.recvClosed.empty(); }, 5000));
    EXPECT_EQ(pair.b->delegate.recvClosed[0], 0);
    release(flow);
}

}  // namespace

namespace {

// A packet of a's session with one chunk, as b would receive it.
std::string sessionPacket(Endpoint* a, RtmfpSession* session, uint8_t type) {
    RtmfpInstance* instance = a->instance;
    instance->beginPacket(RtmfpSession::kMaxPacket, false);
    instance->beginChunk(type);
    session->preparePacketHeader(true);
    const uint32_t length = instance->finishPacket(session->cryptoSession(), session->farSessionId());
    return std::string(reinterpret_cast<const char*>(instance->packetOutput()), length);
}

TEST(RtmfpSessionFlowTest, ACloseRequestCountsOnlyFromTheSessionsAddress) {
    Pair pair(4);
    SendFlow* flow = pair.open();
    ASSERT_TRUE(flow->write("x", 1));
    ASSERT_TRUE(pair.network.runUntil([&] { return !pair.b->delegate.messages.empty(); }, 5000));
    RtmfpSession* far = pair.b->instance->sessionById(1);
    ASSERT_NE(far, nullptr);
    retain(far);
    const std::string request = sessionPacket(pair.a, flow->session(), RtmfpSession::kCloseRequest);
    const uint8_t elsewhere[4] = {127, 0, 0, 77};
    pair.b->instance->receivePacket(reinterpret_cast<const uint8_t*>(request.data()), uint32_t(request.size()),
                                    RtmfpAddress::fromBytes(elsewhere, 4, 1935), pair.b->interfaceIndex);
    EXPECT_EQ(far->state(), RtmfpSession::kOpen);
    pair.b->instance->receivePacket(reinterpret_cast<const uint8_t*>(request.data()), uint32_t(request.size()),
                                    pair.a->address(), pair.b->interfaceIndex);
    EXPECT_EQ(far->state(), RtmfpSession::kFarCloseLinger);
    ASSERT_EQ(pair.b->delegate.recvClosed.size(), 1u);
    EXPECT_EQ(pair.b->delegate.recvClosed[0], 1);
    // b acknowledges; a's session ends and its flow hears of it.
    ASSERT_TRUE(pair.network.runUntil([&] { return flow->session() == nullptr; }, 5000));
    EXPECT_EQ(pair.a->delegate.sendClosed.size(), 1u);
    pair.network.runFor(20000);
    EXPECT_EQ(far->state(), RtmfpSession::kClosed);
    EXPECT_EQ(pair.b->instance->sessionCount(), 0u);
    release(far);
    release(flow);
}

TEST(RtmfpSessionFlowTest, ALocalCloseAsksTheFarEndUntilItAnswers) {
    Pair pair(5);
    SendFlow* flow = pair.open();
    RtmfpSession* session = flow->session();
    retain(session);
    session->close(RtmfpSession::kCloseLocal);
    EXPECT_EQ(session->state(), RtmfpSession::kNearClose);
    ASSERT_TRUE(pair.network.runUntil([&] { return session->state() == RtmfpSession::kClosed; }, 5000));
    EXPECT_EQ(pair.a->instance->sessionCount(), 0u);
    release(session);
    release(flow);
}

}  // namespace

namespace {

TEST(RtmfpSessionFlowTest, DataBeforeTheResponderKeyingIsKeptUntilTheSessionOpens) {
    TestNetwork network(6);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    // b waits for a with a flow of its own (no addresses: it opens no
    // session), which binds as soon as b answers; b's responder keying is
    // held back.
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, 2);
    const std::string nameOfA = a->discriminator();
    SendFlow* fromB =
        b->instance->openFlowTo(reinterpret_cast<const uint8_t*>(nameOfA.data()), uint32_t(nameOfA.size()), &metadata);
    std::vector<std::string> held;
    network.filter = [&](int from, int, const std::string& bytes) {
        auto types = rtmfptest::handshakeChunkTypes(&b->crypto, bytes);
        if (from == 1 && !types.empty() && types[0] == StartupSession::kResponderKeying) {
            held.push_back(bytes);
            return false;
        }
        return true;
    };
    SendFlow* fromA = a->openFlowTo(b);
    ASSERT_TRUE(network.runUntil([&] { return !held.empty() && fromB->session(); }, 20000));
    ASSERT_TRUE(fromB->write("early", 5));
    network.runFor(100);
    EXPECT_TRUE(a->delegate.messages.empty());
    network.filter = nullptr;
    for (const std::string& bytes : held)
        a->instance->receivePacket(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), b->address(),
                                   a->interfaceIndex);
    ASSERT_TRUE(network.runUntil([&] { return !a->delegate.messages.empty(); }, 5000));
    EXPECT_EQ(a->delegate.messages[0].bytes, "early");
    ASSERT_TRUE(fromA->session() && fromA->session()->isOpen());
    EXPECT_EQ(a->instance->sessionCount(), 1u);
    release(fromA);
    release(fromB);
}

TEST(RtmfpSessionFlowTest, TwoEndsOpeningAtOnceShareOneSession) {
    TestNetwork network(8);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    SendFlow* fromA = a->openFlowTo(b);
    SendFlow* fromB = b->openFlowTo(a);
    ASSERT_TRUE(network.runUntil(
        [&] { return fromA->session() && fromA->session()->isOpen() && fromB->session() && fromB->session()->isOpen(); },
        60000));
    ASSERT_TRUE(fromA->write("to b", 4));
    ASSERT_TRUE(fromB->write("to a", 4));
    ASSERT_TRUE(network.runUntil([&] { return !a->delegate.messages.empty() && !b->delegate.messages.empty(); }, 5000));
    EXPECT_EQ(a->delegate.messages[0].bytes, "to a");
    EXPECT_EQ(b->delegate.messages[0].bytes, "to b");
    network.runFor(100000);
    EXPECT_EQ(a->instance->sessionCount(), 1u);
    EXPECT_EQ(b->instance->sessionCount(), 1u);
    release(fromA);
    release(fromB);
}

}  // namespace

namespace {

// Tells of address changes on b's side.
class NoticeDelegate : public rtmfptest::RecordingDelegate {
public:
    void onRecvFlowNotice(RecvFlow*, void*) override { notices++; }
    int notices = 0;
};

TEST(RtmfpSessionFlowTest, AnEndThatMovesIsFollowedAfterAProbe) {
    // The flow's listener outlives the pair: closing at the pair's end
    // still tells it.
    NoticeDelegate notices;
    Pair pair(9);
    SendFlow* flow = pair.open();
    ASSERT_TRUE(flow->write("before", 6));
    ASSERT_TRUE(pair.network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
    pair.network.runFor(2000);  // the seconds clock must pass the last probe's second
    RtmfpSession* far = pair.b->instance->sessionById(1);
    ASSERT_NE(far, nullptr);
    RecvFlow* incoming = pair.b->delegate.incoming.at(0);
    incoming->setListener(&notices);
    pair.a->host = 9;  // a's address changes under its session
    ASSERT_TRUE(flow->write("after", 5));
    ASSERT_TRUE(pair.network.runUntil([&] { return far->farAddress() == pair.a->address(); }, 5000));
    EXPECT_TRUE(pair.network.runUntil([&] { return notices.notices == 1; }, 1000));
    ASSERT_TRUE(pair.network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].bytes, "after");
    release(flow);
}

}  // namespace
