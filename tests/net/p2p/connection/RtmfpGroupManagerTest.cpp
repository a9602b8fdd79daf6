// A connection's groups: the manager lives with the open connection, takes
// the server's answering flow as its server flow (so peers are added
// through the server), and closes every group as the connection closes.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"

namespace {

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
    EXPECT_TRUE(handle->isOpen());
    // No server: nobody to reach a peer through.
    EXPECT_FALSE(addNeighbor(connection.getNearIdText()));
    connection.shutdownRtmfp();
    EXPECT_FALSE(handle->isOpen());
    EXPECT_TRUE(handle->group()->isClosed());
}

TEST_F(RtmfpGroupManagerTest, TheServersAnsweringFlowBecomesTheServerFlow) {
    rtmfptest::RtmfpTestServer server;
    rtmfptest::Amf0Writer connect;
    connect.text("connect");
    connect.number(1);
    connect.beginObject();
    connect.endObject();
    owner.queueCommand(connect.bytes);
    ASSERT_EQ(connection.connectRtmfp("127.0.0.1", server.port(), server.uri()), 1);
    startLoop();
    ASSERT_TRUE(owner.waitForIncoming(1));
    ASSERT_TRUE(join("G:0100"));
    // A 64-digit peer ID is reached through the server; a text that is no
    // peer ID is not.
    EXPECT_TRUE(addNeighbor(server.peerId()));
    EXPECT_FALSE(addNeighbor("xyz"));
}

}  // namespace
