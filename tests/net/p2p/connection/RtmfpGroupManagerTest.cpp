// A connection's groups: the manager lives with the open connection, takes
// the server's answering flow as its server flow (so peers are added
// through the server), and closes every group as the connection closes;
// two connections to the test server meet in a group through it, and a
// stream within the group plays what the other's publishes; a stream
// within a group, refused or closed, sends the server nothing; two
// server-less connections in a network of their own meet by IP multicast,
// on an IPv4 group address and on an IPv6 one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpStreamChannel.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "tests/net/p2p/connection/PrivateNetwork.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/net/p2p/connection/WaitUntil.h"

namespace {

using rtmfptest::waitUntil;

// Queues the connect command, connects to the test server and starts the
// event loop in `loop`; returns once the server answered.
void connectToServer(rtmfptest::RtmfpTestServer& server, rtmfptest::RecordingOwner& owner,
                     RtmfpConnection& connection, std::future<int>& loop) {
    rtmfptest::Amf0Writer connect;
    connect.text("connect");
    connect.number(1);
    connect.beginObject();
    connect.endObject();
    owner.queueCommand(connect.bytes);
    ASSERT_EQ(connection.connectRtmfp("127.0.0.1", server.port(), server.uri()), 1);
    loop = std::async(std::launch::async, [&connection] { return connection.runEventLoop(); });
    ASSERT_TRUE(owner.waitForIncoming(1));
}

class RtmfpGroupManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
        connection.attach(&owner);
    }
    void TearDown() override {
        connection.shutdownRtmfp();
        if (loop.valid()) {
            EXPECT_EQ(loop.get(), 0);
        }
        RtmfpConnection::setBindAddresses(nullptr, nullptr);
        release(handle);
    }
    void startLoop() {
        loop = std::async(std::launch::async, [this] { return connection.runEventLoop(); });
    }
    // Joins on the network thread; the handle stays the test's.
    bool join(const std::string& specifier) {
        return connection.runOnNetworkThread([&] {
            if (P2PGroupManager* manager = connection.groupManager())
                handle = manager->joinGroup(specifier, nullptr, &listener);
        }) && handle != nullptr;
    }
    bool addNeighbor(const std::string& peerId) {
        bool added = false;
        connection.runOnNetworkThread([&] { added = handle->addNeighbor(peerId.c_str(), false); });
        return added;
    }

    rtmfptest::RecordingOwner owner;
    RtmfpConnection connection;
    std::future<int> loop;
    P2PGroupListener listener;
    P2PGroupHandle* handle = nullptr;
};

TEST_F(RtmfpGroupManagerTest, AServerlessConnectionJoinsAndItsCloseClosesTheGroups) {
    EXPECT_FALSE(connection.runOnNetworkThread([] {}));
    ASSERT_EQ(connection.connectRtmfp("", 1935, "rtmfp:"), 1);
    startLoop();
    ASSERT_TRUE(join("G:0100"));
    // The handle is the network thread's.
    bool open = false;
    connection.runOnNetworkThread([&] { open = handle->isOpen(); });
    EXPECT_TRUE(open);
    // No server: nobody to reach a peer through.
    EXPECT_FALSE(addNeighbor(connection.getNearIdText()));
    // The groups close as the loop ends.
    connection.shutdownRtmfp();
    EXPECT_EQ(loop.get(), 0);
    EXPECT_FALSE(handle->isOpen());
    EXPECT_TRUE(handle->group()->isClosed());
}

// A handle given back while the loop takes no call (it is closing, or
// busy with another caller's call) is not touched off the network thread:
// it waits for the loop's end, which closes its group and gives it back.
// After that end a handle goes at once.
TEST_F(RtmfpGroupManagerTest, AHandleGivenBackWhileTheLoopTakesNoCallGoesAtTheLoopsEnd) {
    ASSERT_EQ(connection.connectRtmfp("", 1935, "rtmfp:"), 1);
    startLoop();
    ASSERT_TRUE(join("G:0100"));
    P2PGroupHandle* given = handle;
    handle = nullptr;
    // The test's own reference, to look at it after the loop; taken where
    // the handle's other references change.
    ASSERT_TRUE(connection.runOnNetworkThread([given] { retain(given); }));
    std::mutex lock;
    std::condition_variable changed;
    bool busy = false;
    bool handedOver = false;
    std::thread caller([&] {
        connection.runOnNetworkThread([&] {
            std::unique_lock<std::mutex> hold(lock);
            busy = true;
            changed.notify_all();
            changed.wait_for(hold, std::chrono::seconds(30), [&] { return handedOver; });
        });
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        EXPECT_TRUE(changed.wait_for(hold, std::chrono::seconds(30), [&] { return busy; }));
    }
    connection.releaseGroupHandle(given);
    {
        std::lock_guard<std::mutex> hold(lock);
        handedOver = true;
        changed.notify_all();
    }
    caller.join();
    bool waiting = false;
    EXPECT_TRUE(
        connection.runOnNetworkThread([&] { waiting = given->isOpen() && !given->group()->isClosed(); }));
    EXPECT_TRUE(waiting);
    connection.shutdownRtmfp();
    EXPECT_EQ(loop.get(), 0);
    EXPECT_FALSE(given->isOpen());
    EXPECT_TRUE(given->group()->isClosed());
    EXPECT_EQ(given->refCount(), 1);
    retain(given);
    connection.releaseGroupHandle(given);
    EXPECT_EQ(given->refCount(), 1);
    release(given);
}

TEST_F(RtmfpGroupManagerTest, TheServersAnsweringFlowBecomesTheServerFlow) {
    rtmfptest::RtmfpTestServer server;
    ASSERT_NO_FATAL_FAILURE(connectToServer(server, owner, connection, loop));
    ASSERT_TRUE(join("G:0100"));
    // A 64-digit peer ID is reached through the server; a text that is no
    // peer ID is not.
    EXPECT_TRUE(addNeighbor(server.peerId()));
    EXPECT_FALSE(addNeighbor("xyz"));
}

// A stream within a group has no flows: its data flow is its join, which a
// specifier the group layer refuses fails (its messages are dropped, the
// connection's own still go), and once closed it neither joins again nor
// sends anything to the server.
TEST_F(RtmfpGroupManagerTest, AStreamWithinAGroupSendsNothingToTheServer) {
    rtmfptest::RtmfpTestServer server;
    ASSERT_NO_FATAL_FAILURE(connectToServer(server, owner, connection, loop));
    constexpr uint32_t kRefused = 4;
    constexpr uint32_t kClosed = 5;
    EXPECT_FALSE(connection.setStreamGroup(kRefused, "G:zz"));
    ASSERT_TRUE(connection.setStreamGroup(kClosed, "G:010001010103010c00"));
    ASSERT_TRUE(connection.closeStreamFlows(kClosed));
    EXPECT_TRUE(connection.peerStreamState(kClosed).closed);
    EXPECT_FALSE(connection.setStreamGroup(kClosed, "G:010001010103010c00"));
    EXPECT_EQ(connection.publishToGroup(kClosed, "live"), 1);

    // Each stream's command, then the connection's echo: once its answer
    // is back, both were taken (in order) and went nowhere.
    rtmfptest::Amf0Writer closeStream;
    closeStream.text("closeStream");
    closeStream.number(0);
    closeStream.null();
    for (uint32_t streamId : {kRefused, kClosed})
        owner.queueCommand(closeStream.bytes, streamId);
    rtmfptest::Amf0Writer echo;
    echo.text("echo");
    echo.number(2);
    echo.null();
    echo.text("after");
    owner.queueCommand(echo.bytes);
    connection.kickSessions();
    ASSERT_TRUE(owner.waitForIncoming(2));
    EXPECT_EQ(server.commandStreamIds(), (std::vector<int32_t>{0, 0}));
    for (uint32_t streamId : {kRefused, kClosed})
        EXPECT_EQ(connection.streamFlowRoom(streamId, rtmfpchannel::kData), RtmfpConnection::kNoFlow) << streamId;
}

// What a handle hears on the network thread, for the test's thread.
class LockedListener : public P2PGroupListener {
public:
    void onNeighborConnect(P2PGroupHandle*, void*, const char*, const char* peerId) override {
        std::lock_guard<std::mutex> hold(lock);
        neighbours.push_back(peerId);
    }
    void onPosting(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length) override {
        std::lock_guard<std::mutex> hold(lock);
        posts.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    size_t neighbourCount() {
        std::lock_guard<std::mutex> hold(lock);
        return neighbours.size();
    }
    std::vector<std::string> heardNeighbours() {
        std::lock_guard<std::mutex> hold(lock);
        return neighbours;
    }
    std::vector<std::string> heardPosts() {
        std::lock_guard<std::mutex> hold(lock);
        return posts;
    }
    std::mutex lock;
    std::vector<std::string> neighbours;
    std::vector<std::string> posts;
};

// Ends a connection's event loop, if it started: a step that fails
// before the end must not leave the loop running for its future's
// destructor to wait on for good.
void endLoop(RtmfpConnection& connection, std::future<int>& loop) {
    connection.shutdownRtmfp();
    if (loop.valid()) {
        EXPECT_EQ(loop.get(), 0);
    }
}

// A connection of its own that joins a group with a listener the test's
// thread reads; leaving is also its end.
struct GroupMember {
    ~GroupMember() { leave(); }
    // Joins on the network thread; the handle stays the member's.
    void join(const std::string& specifier) {
        ASSERT_TRUE(connection.runOnNetworkThread(
            [&] { handle = connection.groupManager()->joinGroup(specifier, nullptr, &listener); }));
        ASSERT_NE(handle, nullptr);
    }
    // Ends the event loop (if it started) and gives the handle back.
    void leave() {
        endLoop(connection, loop);
        release(handle);
        handle = nullptr;
    }

    rtmfptest::RecordingOwner owner;
    RtmfpConnection connection;
    std::future<int> loop;
    LockedListener listener;
    P2PGroupHandle* handle = nullptr;
};

// `from` posts `post` to its group; `to` hears that post and no other.
void expectPostCrosses(GroupMember& from, GroupMember& to, const std::string& post) {
    bool posted = false;
    from.connection.runOnNetworkThread([&] {
        posted = from.handle->post(reinterpret_cast<const uint8_t*>(post.data()), uint32_t(post.size()));
    });
    EXPECT_TRUE(posted);
    EXPECT_TRUE(waitUntil([&] { return !to.listener.heardPosts().empty(); }));
    EXPECT_EQ(to.listener.heardPosts(), std::vector<std::string>{post});
}

TEST(RtmfpGroupMeetingTest, TwoConnectionsMeetThroughTheServerAndPost) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    // Routing, posting and the server channel.
    const std::string specifier = "G:01000103010c" "00";
    GroupMember sides[2];
    for (GroupMember& side : sides) {
        side.connection.attach(&side.owner);
        ASSERT_NO_FATAL_FAILURE(connectToServer(server, side.owner, side.connection, side.loop));
        ASSERT_NO_FATAL_FAILURE(side.join(specifier));
    }
    EXPECT_TRUE(waitUntil([&] { return server.groupChannelCount() == 2; }));
    EXPECT_TRUE(waitUntil(
        [&] { return sides[0].listener.neighbourCount() == 1 && sides[1].listener.neighbourCount() == 1; }));
    EXPECT_GE(server.redirectCount(), 1);
    EXPECT_EQ(sides[0].listener.heardNeighbours(), std::vector<std::string>{sides[1].connection.getNearIdText()});

    expectPostCrosses(sides[0], sides[1], "over loopback");

    for (GroupMember& side : sides)
        side.leave();
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Both sides' stream 5 within one group (multicast, routing, posting and
// the server channel): the settings in script units, publishing under a
// name cut to 64 bytes, and a data message reaching the player.
TEST(RtmfpGroupMeetingTest, AStreamWithinAGroupPlaysWhatTheOtherPublishes) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    const std::string specifier = "G:010001010103010c" "00";
    constexpr uint32_t kStream = 5;
    struct Side {
        ~Side() { endLoop(connection, loop); }
        rtmfptest::RecordingOwner owner;
        RtmfpConnection connection;
        std::future<int> loop;
    };
    Side sides[2];
    for (Side& side : sides) {
        side.connection.attach(&side.owner);
        ASSERT_NO_FATAL_FAILURE(connectToServer(server, side.owner, side.connection, side.loop));
        ASSERT_TRUE(side.connection.setStreamGroup(kStream, specifier));
    }
    RtmfpConnection& publisher = sides[0].connection;
    RtmfpConnection& player = sides[1].connection;
    EXPECT_TRUE(waitUntil([&] { return server.groupChannelCount() == 2; }));

    // A fresh stream's settings, and what setting them applies.
    const double fresh[] = {4, 8, 2, 0.1, 2.5, 0};
    for (int index = 0; index < RtmfpConnection::kMulticastSettings; ++index)
        EXPECT_DOUBLE_EQ(publisher.getMulticastSetting(kStream, index), fresh[index]) << index;
    const struct {
        int index;
        double value;
        double readBack;
    } settings[] = {{1, -3, 0}, {1, 5000000, 4294967.295}, {0, 6.9, 6}, {5, 7, 1}, {4, 1.5, 1.5}, {9, 1, 0}};
    for (const auto& c : settings) {
        EXPECT_TRUE(player.setMulticastSetting(kStream, c.index, c.value));
        EXPECT_DOUBLE_EQ(player.getMulticastSetting(kStream, c.index), c.readBack) << c.index;
    }
    player.setMulticastSetting(kStream, 1, 8);
    // A stream outside any group neither publishes nor plays.
    EXPECT_EQ(publisher.publishToGroup(9, "live"), 1);
    EXPECT_EQ(player.playFromGroup(9, nullptr), 1);
    EXPECT_DOUBLE_EQ(player.getMulticastSetting(9, 1), 0);

    const std::string name = std::string(64, 'n') + "cut at";
    const std::string played = name.substr(0, 64);
    EXPECT_EQ(player.playFromGroup(kStream, &played), 0);
    EXPECT_EQ(publisher.publishToGroup(kStream, name), 0);
    const std::vector<uint8_t> message = {2, 0, 4, 't', 'e', 'x', 't'};
    auto heard = [&] {
        std::lock_guard<std::mutex> hold(sides[1].owner.lock);
        for (const auto& incoming : sides[1].owner.incoming)
            if (incoming.streamId == kStream && incoming.type == 18 && incoming.payload == message)
                return true;
        return false;
    };
    // The stream's description spreads with its first fragments.
    EXPECT_TRUE(waitUntil([&] {
        sides[0].owner.queueCommand(message, kStream, 18);
        publisher.kickSessions();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return heard();
    }));
    P2PGroupHandle::MulticastInfo info;
    EXPECT_TRUE(publisher.getMulticastStatistics(kStream, &info));
    EXPECT_GT(info.bytesPushedToPeers + info.bytesRequestedByPeers, 0u);
    EXPECT_FALSE(publisher.getMulticastStatistics(9, &info));

    for (Side& side : sides)
        endLoop(side.connection, side.loop);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

// Without a server, members of a group whose specifier names an IP
// multicast address (with member updates) find each other by the
// announcements on it: each adds the other as neighbour at the address the
// announcement came from, and a post crosses.
// Two server-less connections join the specifier's group and meet by its
// IP multicast announcements, then a post crosses.
void meetByMulticast(const std::string& specifier) {
    GroupMember sides[2];
    // The steps in a body of their own: the loops are shut down
    // whatever step fails.
    [&] {
        for (GroupMember& side : sides) {
            side.connection.attach(&side.owner);
            ASSERT_EQ(side.connection.connectRtmfp("", 0, "rtmfp:"), 1);
            side.loop = std::async(std::launch::async, [&side] { return side.connection.runEventLoop(); });
            ASSERT_NO_FATAL_FAILURE(side.join(specifier));
        }
        ASSERT_TRUE(waitUntil([&] {
            return sides[0].listener.neighbourCount() >= 1 && sides[1].listener.neighbourCount() >= 1;
        }));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(sides[i].listener.heardNeighbours(),
                      std::vector<std::string>{sides[1 - i].connection.getNearIdText()});
        expectPostCrosses(sides[0], sides[1], "by multicast");
    }();
    for (GroupMember& side : sides)
        side.leave();
}

TEST(RtmfpGroupMeetingTest, TwoServerlessConnectionsMeetByIPMulticastAndPost) {
    rtmfptest::runInPrivateNetwork([] {
        // Routing, posting, 239.1.2.3:30000 and member updates.
        meetByMulticast("G:01000103070aef0102037530011b" "00");
    });
}

// The same over IPv6: the group socket joins ff1e::1234, the announcements
// leave on the IPv6 socket, and the members reach each other at the
// address an announcement came from.
TEST(RtmfpGroupMeetingTest, TwoServerlessConnectionsMeetByIPv6MulticastAndPost) {
    rtmfptest::runInPrivateNetwork(
        [] {
            // Routing, posting, [ff1e::1234]:30000 and member updates.
            meetByMulticast("G:01000103130a" "ff1e0000000000000000000000001234" "7530" "011b" "00");
        },
        std::chrono::seconds(120), true);
}

}  // namespace
