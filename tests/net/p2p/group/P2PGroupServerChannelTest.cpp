// Groups that meet through the rendezvous server: the server channel a
// group opens on the server's session, the members the server names on
// its answering flow, and neighbours added through the server (which
// redirects the hello to the member it names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupServerKit.h"

namespace serverchanneltest {

using grouptest::hexOf;
using grouptest::ServerMember;
using grouptest::serverSpecifier;
using grouptest::ServerNetwork;

TEST(P2PGroupServerChannelTest, MembersNamedByTheServerBecomeNeighboursThroughIt) {
    ServerNetwork net(71, 2);
    ServerMember& a = *net.members[0];
    ServerMember& b = *net.members[1];
    ASSERT_NE(a.manager->serverFlow(), nullptr);
    ASSERT_NE(b.manager->serverFlow(), nullptr);
    a.handle = a.manager->joinGroup(serverSpecifier(), nullptr, &a.listener);
    ASSERT_NE(a.handle, nullptr);
    EXPECT_TRUE(a.handle->group()->hasServerChannel());
    net.net.network.runFor(1000);
    b.handle = b.manager->joinGroup(serverSpecifier(), nullptr, &b.listener);
    ASSERT_NE(b.handle, nullptr);
    EXPECT_TRUE(net.net.network.runUntil(
        [&] { return !a.listener.neighbours.empty() && !b.listener.neighbours.empty(); }, 60000));

    // The channel's first message names the group by its 32-byte ID.
    ASSERT_EQ(net.groupServer->hellos.size(), 2u);
    const std::string groupIdText = a.handle->group()->groupIdText();
    EXPECT_EQ(hexOf(net.groupServer->hellos[0]), "012115" + groupIdText);
    // Each found the other through the server's redirect.
    EXPECT_GE(net.groupServer->redirects, 1);
    ASSERT_EQ(a.listener.neighbours.size(), 1u);
    EXPECT_EQ(a.listener.neighbours[0], b.endpoint->crypto.peerID());
    EXPECT_EQ(b.listener.neighbours[0], a.endpoint->crypto.peerID());

    const std::string post = "hello through the server";
    ASSERT_TRUE(a.handle->post(reinterpret_cast<const uint8_t*>(post.data()), uint32_t(post.size())));
    EXPECT_TRUE(net.net.network.runUntil([&] { return !b.listener.posts.empty(); }, 10000));
    EXPECT_EQ(b.listener.posts, std::vector<std::string>{post});
}

TEST(P2PGroupServerChannelTest, MemberHintsAndAddNeighborGoThroughTheServerOnly) {
    ServerNetwork net(72, 3);
    ServerMember& a = *net.members[0];
    ServerMember& b = *net.members[1];
    ServerMember& c = *net.members[2];
    // Message 27 only hints at the member: no neighbour comes of it.
    net.groupServer->announceType = 27;
    a.handle = a.manager->joinGroup(serverSpecifier(), nullptr, &a.listener);
    b.handle = b.manager->joinGroup(serverSpecifier(), nullptr, &b.listener);
    ASSERT_TRUE(a.handle && b.handle);
    net.net.network.runFor(20000);
    EXPECT_TRUE(a.listener.neighbours.empty());
    EXPECT_TRUE(b.listener.neighbours.empty());
    EXPECT_EQ(net.groupServer->redirects, 0);

    // addNeighbor reaches the peer through the server.
    const std::string bPeerId = b.endpoint->crypto.peerID();
    EXPECT_FALSE(a.handle->addNeighbor("abc", false));
    EXPECT_FALSE(a.handle->addNeighbor(nullptr, false));
    EXPECT_TRUE(a.handle->addNeighbor(bPeerId.c_str(), true));
    EXPECT_TRUE(net.net.network.runUntil([&] { return !b.listener.neighbours.empty(); }, 60000));
    EXPECT_EQ(a.listener.neighbours, std::vector<std::string>{bPeerId});

    // Without a server flow nothing goes through a server, and no server
    // channel opens.
    c.manager->setServerFlow(nullptr);
    c.handle = c.manager->joinGroup(serverSpecifier(), nullptr, &c.listener);
    ASSERT_NE(c.handle, nullptr);
    EXPECT_FALSE(c.handle->group()->hasServerChannel());
    EXPECT_FALSE(c.handle->addNeighbor(bPeerId.c_str(), false));
    // A closed handle adds nothing.
    a.handle->close();
    EXPECT_FALSE(a.handle->addNeighbor(bPeerId.c_str(), false));
}

}  // namespace serverchanneltest

namespace serverchanneltest {

TEST(P2PGroupServerChannelTest, BootstrapPeersAfterTheMarkerAreReachedThroughTheServer) {
    ServerNetwork net(73, 2);
    ServerMember& a = *net.members[0];
    ServerMember& b = *net.members[1];
    net.groupServer->announceType = 27;
    a.handle = a.manager->joinGroup(serverSpecifier(), nullptr, &a.listener);
    ASSERT_NE(a.handle, nullptr);
    std::string fingerprint;
    const std::string peerId = a.endpoint->crypto.peerID();
    for (size_t i = 0; i + 1 < peerId.size(); i += 2)
        fingerprint.push_back(char(std::stoi(peerId.substr(i, 2), nullptr, 16)));
    // b's group stands already; the second join brings the bootstrap peer.
    b.handle = b.manager->joinGroup(serverSpecifier(), nullptr, &b.listener);
    ASSERT_NE(b.handle, nullptr);
    net.net.network.runFor(20000);
    EXPECT_TRUE(b.listener.neighbours.empty());
    grouptest::HandleListener second;
    P2PGroupHandle* bootstrapped = b.manager->joinGroup(
        serverSpecifier() + hexOf(grouptest::specifierOption(11, fingerprint)), nullptr, &second);
    ASSERT_NE(bootstrapped, nullptr);
    EXPECT_EQ(bootstrapped->group(), b.handle->group());
    EXPECT_TRUE(net.net.network.runUntil([&] { return !a.listener.neighbours.empty(); }, 60000));
    EXPECT_EQ(b.listener.neighbours, std::vector<std::string>{peerId});
    bootstrapped->close();
    release(bootstrapped);
}

}  // namespace serverchanneltest
