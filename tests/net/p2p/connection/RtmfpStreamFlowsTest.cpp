// Streams over the connection engine's flows: each message's channel,
// priority and delivery limits; a stream played through the rendezvous
// server; a peer's stream reached directly through the server's
// redirect, with its subscribers counted; and a server-less connection's
// calls, which fail at once instead of holding up its streams.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpStreamChannel.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/net/p2p/connection/WaitUntil.h"

namespace {

TEST(RtmfpStreamChannelTest, VoiceLowLatencyVideoAndUnreliableDataGoWithADeadline) {
    rtmfpchannel::Reliability reliable;
    rtmfpchannel::Reliability unreliable;
    unreliable.audio = unreliable.video = unreliable.data = false;
    const struct {
        const char* name;
        uint8_t type;
        uint8_t first;
        const rtmfpchannel::Reliability* stream;
        uint32_t rto;
        int32_t sinceQueued;
        int32_t sinceFirstSent;
    } cases[] = {
        {"Speex, audio unreliable", 8, 0xB2, &unreliable, 501, 1000, -1},
        {"Speex, a slow session", 8, 0xB2, &unreliable, 3000, 3000, -1},
        {"Speex, no flow yet", 8, 0xB2, &unreliable, 0, 1000, -1},
        {"AAC, audio unreliable", 8, 0xAF, &unreliable, 501, -2, -2},
        {"Speex, audio reliable", 8, 0xB2, &reliable, 501, -2, -2},
        {"Nellymoser of the connection itself", 8, 0x52, nullptr, 501, 1000, -1},
        {"AVC, video unreliable", 9, 0x17, &unreliable, 501, 1000, -1},
        {"Sorenson, video unreliable", 9, 0x22, &unreliable, 501, 1000, -1},
        {"VP6, video unreliable", 9, 0x14, &unreliable, 501, -2, -2},
        {"AVC, video reliable", 9, 0x17, &reliable, 501, -2, -2},
        {"data, data unreliable", 18, 0x02, &unreliable, 501, 1000, -1},
        {"a command of the connection", 20, 0x02, nullptr, 501, -2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t payload[2] = {c.first, 0};
        const MessageLimits limits = rtmfpchannel::limitsOf(c.type, payload, 2, c.stream, c.rto);
        EXPECT_EQ(limits.sinceQueued, c.sinceQueued);
        EXPECT_EQ(limits.sinceFirstSent, c.sinceFirstSent);
    }
    // An empty audio message has no format to be voice.
    EXPECT_EQ(rtmfpchannel::limitsOf(8, nullptr, 0, &unreliable, 501).sinceQueued, -2);
}

TEST(RtmfpStreamChannelTest, ChannelsByKindWithTheirPriorityAndBufferLimit) {
    const struct {
        uint8_t type;
        int kind;
        bool own;
        int priority;
        uint32_t limit;
    } cases[] = {
        {8, rtmfpchannel::kAudio, false, 6, 131072}, {40, rtmfpchannel::kAudio, false, 6, 131072},
        {9, rtmfpchannel::kVideo, false, 4, 131072}, {18, rtmfpchannel::kData, false, 5, 0},
        {20, rtmfpchannel::kData, true, 7, 0},       {23, rtmfpchannel::kOther, false, 3, 131072},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(rtmfpchannel::kindOf(c.type), c.kind);
        const rtmfpchannel::Parameters parameters = rtmfpchannel::parametersOf(c.kind, c.own);
        EXPECT_EQ(parameters.priority, c.priority);
        EXPECT_EQ(parameters.bufferLimit, c.limit);
    }
    const std::vector<uint8_t> sync = rtmfpchannel::flowSyncMessage(0x01020304, 2);
    EXPECT_EQ(sync, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0x22, 1, 2, 3, 4, 0, 0, 0, 2}));
}

// One connection to the test server with its network thread.
struct Endpoint {
    rtmfptest::RecordingOwner owner;
    RtmfpConnection connection;
    std::future<int> loop;

    Endpoint() { connection.attach(&owner); }
    ~Endpoint() {
        connection.shutdownRtmfp();
        if (loop.valid()) {
            EXPECT_EQ(loop.get(), 0);
        }
    }
    // Connects and waits for the server's answer.
    bool connect(rtmfptest::RtmfpTestServer& server) {
        rtmfptest::Amf0Writer command;
        command.text("connect");
        command.number(1);
        command.beginObject();
        command.endObject();
        owner.queueCommand(command.bytes);
        if (connection.connectRtmfp("127.0.0.1", server.port(), server.uri()) != 1)
            return false;
        loop = std::async(std::launch::async, [this] { return connection.runEventLoop(); });
        return owner.waitForIncoming(1);
    }
    void send(uint32_t streamId, uint8_t type, std::vector<uint8_t> payload) {
        owner.queueCommand(std::move(payload), streamId, type);
        connection.kickSessions();
    }
    std::vector<rtmfptest::RecordingOwner::Incoming> heardOn(uint32_t streamId) {
        std::lock_guard<std::mutex> hold(owner.lock);
        std::vector<rtmfptest::RecordingOwner::Incoming> found;
        for (const auto& message : owner.incoming)
            if (message.streamId == streamId)
                found.push_back(message);
        return found;
    }
};

using rtmfptest::waitUntil;

std::vector<uint8_t> playCommand() {
    rtmfptest::Amf0Writer play;
    play.text("play");
    play.number(0);
    play.null();
    play.text("live");
    return play.bytes;
}

class RtmfpStreamFlowsTest : public ::testing::Test {
protected:
    void SetUp() override { RtmfpConnection::setBindAddresses("127.0.0.1", "::1"); }
    void TearDown() override { RtmfpConnection::setBindAddresses(nullptr, nullptr); }
};

// A stream's command opens a flow of its own on the server's session; what
// the server sends back on the flow it ties to it arrives under the
// stream's id.
TEST_F(RtmfpStreamFlowsTest, AStreamPlaysOverTheServersSession) {
    rtmfptest::RtmfpTestServer server;
    Endpoint player;
    ASSERT_TRUE(player.connect(server));
    player.send(3, 20, playCommand());
    ASSERT_TRUE(waitUntil([&] { return player.heardOn(3).size() >= 2; }));
    const auto heard = player.heardOn(3);
    EXPECT_EQ(heard[0].type, 20);
    EXPECT_EQ(heard[1].type, 8);
    EXPECT_EQ(heard[1].payload, rtmfptest::RtmfpTestServer::playedAudio());
    EXPECT_DOUBLE_EQ(heard[1].deliveryRatio, 1.0) << "its flow lost nothing";
    EXPECT_EQ(server.commandNames(), (std::vector<std::string>{"connect", "play"}));
    EXPECT_EQ(server.commandStreamIds(), (std::vector<int32_t>{0, 3}));
    // Its data channel's flow tells its session's round-trip time and what
    // it delivered: everything; its audio channel has no flow.
    uint32_t smoothedRtt = 0;
    double deliveryRatio = 0;
    ASSERT_TRUE(player.connection.streamFlowFigures(3, rtmfpchannel::kData, &smoothedRtt, &deliveryRatio));
    EXPECT_DOUBLE_EQ(deliveryRatio, 1.0);
    EXPECT_FALSE(player.connection.streamFlowFigures(3, rtmfpchannel::kAudio, &smoothedRtt, &deliveryRatio));
    // Its flows closed, the stream starts afresh with its next message.
    ASSERT_TRUE(player.connection.closeStreamFlows(3));
    EXPECT_FALSE(player.connection.peerStreamState(3).known);
    EXPECT_FALSE(player.connection.streamFlowFigures(3, rtmfpchannel::kData, &smoothedRtt, &deliveryRatio));
    player.send(3, 20, playCommand());
    ASSERT_TRUE(waitUntil([&] { return player.heardOn(3).size() >= 4; }));
}

// Data, audio, data, audio on one stream: once its second channel's flow
// opens, each switch between data and media first writes a flow
// synchronisation on every open channel flow, numbered from the
// connection's counter.
TEST_F(RtmfpStreamFlowsTest, SwitchingBetweenDataAndMediaSynchronisesTheStreamsFlows) {
    rtmfptest::RtmfpTestServer server;
    Endpoint player;
    ASSERT_TRUE(player.connect(server));
    for (int i = 0; i < 2; ++i) {
        player.send(3, 18, {2, 0, 1, 'x'});
        player.send(3, 8, {0xB2, 1});
    }
    ASSERT_TRUE(waitUntil([&] { return server.flowSyncs().size() >= 6; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto syncs = server.flowSyncs();
    ASSERT_EQ(syncs.size(), 6u);
    uint32_t perSequence[3] = {};
    for (const auto& sync : syncs) {
        EXPECT_EQ(sync.streamId, 3);
        EXPECT_EQ(sync.flowCount, 2u);
        ASSERT_LT(sync.sequence, 3u);
        ++perSequence[sync.sequence];
    }
    EXPECT_EQ(perSequence[0], 2u);
    EXPECT_EQ(perSequence[1], 2u);
    EXPECT_EQ(perSequence[2], 2u);
}

// Two connections of the server: the subscriber names the publisher's peer
// ID, its hello is redirected by the server and the session opens directly;
// the publisher takes the flow for its stream, both ends agree on the IDs
// and nonces, and what the publisher sends comes back on the subscriber's
// stream. Refused and closed flows leave the count of peers right.
TEST_F(RtmfpStreamFlowsTest, APeersStreamIsReachedDirectlyThroughTheServer) {
    rtmfptest::RtmfpTestServer server;
    Endpoint publisher;
    Endpoint subscriber;
    ASSERT_TRUE(publisher.connect(server));
    ASSERT_TRUE(subscriber.connect(server));
    const std::string publisherId = publisher.connection.getNearIdText();
    const std::string subscriberId = subscriber.connection.getNearIdText();
    ASSERT_TRUE(subscriber.connection.setStreamPeer(1, publisherId));
    subscriber.send(1, 20, playCommand());
    std::vector<RtmfpConnection::PendingPeerFlow> pending;
    ASSERT_TRUE(waitUntil([&] { return !(pending = publisher.connection.pendingPeerFlows()).empty(); }));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].streamId, 1u);
    ASSERT_TRUE(
        publisher.connection.acceptPeerFlow(pending[0].id, 5, RtmfpConnection::kDefaultMaxPeerConnections));
    EXPECT_TRUE(publisher.connection.pendingPeerFlows().empty());
    EXPECT_EQ(publisher.connection.acceptedPeerCount(), 1u);
    // The play command waited on the paused flow and now arrives.
    ASSERT_TRUE(waitUntil([&] { return !publisher.heardOn(5).empty(); }));
    EXPECT_EQ(publisher.heardOn(5)[0].type, 20);

    publisher.send(5, 8, {0xAF, 0x01, 0x42});
    ASSERT_TRUE(waitUntil([&] { return !subscriber.heardOn(1).empty(); }));
    EXPECT_EQ(subscriber.heardOn(1)[0].payload, (std::vector<uint8_t>{0xAF, 0x01, 0x42}));

    const RtmfpConnection::PeerStreamState published = publisher.connection.peerStreamState(5);
    const RtmfpConnection::PeerStreamState played = subscriber.connection.peerStreamState(1);
    EXPECT_TRUE(published.peerConnected);
    EXPECT_EQ(published.farPeerId, subscriberId);
    EXPECT_EQ(played.farPeerId, publisherId);
    ASSERT_EQ(published.nearNonce.size(), played.farNonce.size());
    EXPECT_FALSE(published.nearNonce.empty());
    EXPECT_EQ(published.nearNonce, played.farNonce);
    EXPECT_EQ(published.farNonce, played.nearNonce);
    EXPECT_NE(published.nearNonce, published.farNonce);
    EXPECT_GE(server.redirectCount(), 1);

    // The subscriber goes: the publisher's stream sees its peer gone and
    // its place is free again.
    ASSERT_TRUE(subscriber.connection.closeStreamFlows(1));
    ASSERT_TRUE(waitUntil([&] { return publisher.connection.peerStreamState(5).peerGone; }));
    EXPECT_TRUE(publisher.connection.peerStreamState(5).closed);
    EXPECT_EQ(publisher.connection.acceptedPeerCount(), 0u);
}

// Nine subscriptions while the limit is the default 8: the ninth is refused.
TEST_F(RtmfpStreamFlowsTest, TheNinthPeerIsRefused) {
    rtmfptest::RtmfpTestServer server;
    Endpoint publisher;
    Endpoint subscriber;
    ASSERT_TRUE(publisher.connect(server));
    ASSERT_TRUE(subscriber.connect(server));
    const std::string publisherId = publisher.connection.getNearIdText();
    for (uint32_t id = 1; id <= 9; ++id) {
        ASSERT_TRUE(subscriber.connection.setStreamPeer(id, publisherId));
        subscriber.send(id, 20, playCommand());
    }
    std::vector<RtmfpConnection::PendingPeerFlow> pending;
    ASSERT_TRUE(waitUntil([&] { return (pending = publisher.connection.pendingPeerFlows()).size() == 9; }));
    for (size_t i = 0; i < pending.size(); ++i)
        EXPECT_EQ(publisher.connection.acceptPeerFlow(pending[i].id, uint32_t(10 + i),
                                                      RtmfpConnection::kDefaultMaxPeerConnections),
                  i < 8)
            << i;
    EXPECT_EQ(publisher.connection.acceptedPeerCount(), 8u);
    EXPECT_TRUE(publisher.connection.pendingPeerFlows().empty());
    EXPECT_FALSE(publisher.connection.peerStreamState(18).known);
}

// An owner that takes no peers has their flows refused at once.
TEST_F(RtmfpStreamFlowsTest, AnOwnerThatTakesNoPeersHasTheirFlowsRefused) {
    rtmfptest::RtmfpTestServer server;
    Endpoint publisher;
    Endpoint subscriber;
    publisher.owner.holdPeerFlows = false;
    ASSERT_TRUE(publisher.connect(server));
    ASSERT_TRUE(subscriber.connect(server));
    ASSERT_TRUE(subscriber.connection.setStreamPeer(1, publisher.connection.getNearIdText()));
    subscriber.send(1, 20, playCommand());
    // The refusal closes the subscriber's flow, and with it its stream.
    ASSERT_TRUE(waitUntil([&] { return subscriber.connection.peerStreamState(1).closed; }));
    EXPECT_TRUE(publisher.connection.pendingPeerFlows().empty());
    EXPECT_TRUE(publisher.heardOn(1).empty());
    // The closed stream's next message is dropped, not left to hold up the
    // connection's own.
    subscriber.send(1, 20, playCommand());
    rtmfptest::Amf0Writer echo;
    echo.text("echo");
    echo.number(2);
    echo.null();
    echo.text("after");
    subscriber.send(0, 20, echo.bytes);
    ASSERT_TRUE(waitUntil([&] { return subscriber.heardOn(0).size() >= 2; }));
}

std::vector<uint8_t> callCommand(double transactionId) {
    rtmfptest::Amf0Writer call;
    call.text("m");
    call.number(transactionId);
    call.null();
    call.text("argument");
    return call.bytes;
}

// Without a server the connection's own commands have no flow to go on:
// each is dropped, one that asked for an answer hears "_error" with
// "NetConnection.Call.Failed" under its id, and what is queued behind them
// (a stream's messages, later calls) still goes.
TEST_F(RtmfpStreamFlowsTest, AServerlessConnectionsCallsFailWithoutHoldingUpTheStreams) {
    constexpr uint32_t kStream = 5;
    Endpoint side;
    ASSERT_EQ(side.connection.connectRtmfp("", 0, "rtmfp:"), 1);
    side.loop = std::async(std::launch::async, [&side] { return side.connection.runEventLoop(); });
    ASSERT_TRUE(side.connection.setStreamGroup(kStream, "G:0100"));
    side.send(0, 20, callCommand(2));
    side.send(kStream, 18, {2, 0, 4, 't', 'e', 'x', 't'});
    side.send(0, 20, callCommand(0));
    std::vector<uint8_t> amf3Call = callCommand(3);
    amf3Call.insert(amf3Call.begin(), 0);
    side.send(0, 17, amf3Call);
    ASSERT_TRUE(side.owner.waitForIncoming(2));

    const std::vector<rtmfptest::RecordingOwner::Incoming> answers = side.heardOn(0);
    ASSERT_EQ(answers.size(), 2u);
    const std::string ids[] = {"2", "3"};
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].type, 20);
        rtmfptest::Amf0Reader reader(answers[i].payload.data(), uint32_t(answers[i].payload.size()));
        std::string name;
        std::string id;
        std::map<std::string, std::string> info;
        ASSERT_TRUE(reader.text(name) && reader.value(&id) && reader.value() && reader.value(nullptr, &info));
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(name, "_error");
        EXPECT_EQ(id, ids[i]);
        EXPECT_EQ(info["code"], "NetConnection.Call.Failed");
        EXPECT_EQ(info["level"], "error");
    }
    std::lock_guard<std::mutex> hold(side.owner.lock);
    EXPECT_TRUE(side.owner.outgoing.empty());
}

}  // namespace
