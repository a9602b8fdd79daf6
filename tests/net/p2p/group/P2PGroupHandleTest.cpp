// Joining groups by specifier through a connection's P2PGroupManager, and
// what the handles hear: the specifier rules of the join, one group for
// texts that differ after the marker, publishing and posting rights, the
// neighbours a new handle hears, and peer IDs as group addresses.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "GroupTestKit.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/support/P2PSha256.h"

namespace handletest {

std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

std::string digestOf(const std::string& bytes) {
    uint8_t digest[32];
    P2PSha256::digest(bytes.data(), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), 32);
}

std::string specifierOption(uint8_t type, const std::string& value = "") {
    return std::string(1, char(1 + value.size())) + char(type) + value;
}

const std::string kMarker(1, '\0');

struct Heard {
    std::string address;
    std::string peerId;
};

class KeepingListener : public P2PGroupListener {
public:
    void onNeighborConnect(P2PGroupHandle*, void*, const char* address, const char* peerId) override {
        connected.push_back({address, peerId});
    }
    void onNeighborDisconnect(P2PGroupHandle*, void*, const char* address, const char* peerId) override {
        disconnected.push_back({address, peerId});
    }
    void onPosting(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length) override {
        posts.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void onSendTo(P2PGroupHandle*, void*, const char* from, bool fromLocal, const uint8_t* data,
                  uint32_t length) override {
        routed.emplace_back(reinterpret_cast<const char*>(data), length);
        routedFrom.push_back(from);
        routedLocal.push_back(fromLocal);
    }
    std::vector<Heard> connected;
    std::vector<Heard> disconnected;
    std::vector<std::string> posts;
    std::vector<std::string> routed;
    std::vector<std::string> routedFrom;
    std::vector<bool> routedLocal;
};

// Routing and posting on; a marker, then what the caller adds.
std::string openSpecifier(const std::string& afterMarker = "") {
    return "G:" + hexOf(specifierOption(0) + specifierOption(3)) + hexOf(kMarker + afterMarker);
}

TEST(P2PGroupHandleTest, JoinsOnlyWithAReadableSpecifierAndAListener) {
    grouptest::GroupNetwork net(31, true);
    rtmfptest::Endpoint* endpoint = net.network.add();
    auto* manager = new P2PGroupManager(endpoint->instance, nullptr, nullptr);
    KeepingListener listener;
    const struct {
        std::string text;
        bool joins;
    } cases[] = {
        {"G:0100", true},
        {"G:01", false},
        {"G:010", false},
        {"G:0100zz", false},
        {"g:0100", false},
        {"G:" + hexOf(specifierOption(127, "\x03")), false},
        {"G:" + hexOf(specifierOption(0) + specifierOption(10, std::string("\xef\x00\x00\x01\x00\x50", 6))), false},
    };
    for (const auto& c : cases) {
        P2PGroupHandle* handle = manager->joinGroup(c.text, nullptr, &listener);
        EXPECT_EQ(handle != nullptr, c.joins) << c.text;
        if (handle) {
            EXPECT_EQ(handle->group()->groupIdText(), hexOf(digestOf("G:0100")));
            handle->close();
            release(handle);
        }
    }
    EXPECT_EQ(manager->joinGroup("G:0100", nullptr, nullptr), nullptr);
    release(manager);
}

TEST(P2PGroupHandleTest, SpecifiersDifferingAfterTheMarkerShareOneGroup) {
    grouptest::GroupNetwork net(32, true);
    rtmfptest::Endpoint* endpoint = net.network.add();
    auto* manager = new P2PGroupManager(endpoint->instance, nullptr, nullptr);
    KeepingListener listener;
    P2PGroupHandle* first = manager->joinGroup(openSpecifier(specifierOption(21, "one")), nullptr, &listener);
    P2PGroupHandle* second =
        manager->joinGroup(openSpecifier(specifierOption(23, "two") + specifierOption(11, std::string(32, 'p'))),
                           nullptr, &listener);
    ASSERT_TRUE(first && second);
    P2PGroup* group = first->group();
    EXPECT_EQ(second->group(), group);
    EXPECT_EQ(group->canonicalText(), "G:01000103");
    EXPECT_EQ(manager->findGroup(group->groupIdText()), group);
    // The group lives while a handle holds it, and closes with the last.
    first->close();
    EXPECT_FALSE(group->isClosed());
    second->close();
    EXPECT_TRUE(group->isClosed());
    EXPECT_EQ(manager->findGroup(group->groupIdText()), nullptr);
    release(first);
    release(second);

    // With peer-to-peer disabled every join gets a core of its own key.
    const std::string serverOnly = "G:" + hexOf(specifierOption(0) + specifierOption(13));
    rtmfptest::Endpoint* other = net.network.add();
    auto* otherManager = new P2PGroupManager(other->instance, nullptr, nullptr);
    P2PGroupHandle* mine = manager->joinGroup(serverOnly, nullptr, &listener);
    P2PGroupHandle* theirs = otherManager->joinGroup(serverOnly, nullptr, &listener);
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->group()->groupIdText(), theirs->group()->groupIdText());
    EXPECT_NE(mine->group()->core()->groupKey(), theirs->group()->core()->groupKey());
    release(mine);
    release(theirs);
    release(otherManager);
    release(manager);
}

TEST(P2PGroupHandleTest, PasswordsDecideWhetherAHandlePublishesOrPosts) {
    grouptest::GroupNetwork net(33, true);
    rtmfptest::Endpoint* endpoint = net.network.add();
    auto* manager = new P2PGroupManager(endpoint->instance, nullptr, nullptr);
    KeepingListener listener;
    const std::string publishHash = "salt" + digestOf("saltright");
    const std::string postingHash = digestOf("posted");
    const std::string canonical =
        "G:" + hexOf(specifierOption(1) + specifierOption(3) + specifierOption(5, publishHash) +
                     specifierOption(7, postingHash));
    const struct {
        std::string afterMarker;
        bool publishes;
        bool posts;
    } cases[] = {
        {specifierOption(21, "right") + specifierOption(23, "posted"), true, true},
        {specifierOption(21, "wrong") + specifierOption(23, "posted"), false, true},
        {specifierOption(21, "right"), true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        P2PGroupHandle* handle = manager->joinGroup(canonical + hexOf(kMarker + c.afterMarker), nullptr, &listener);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->mayPublish(), c.publishes);
        EXPECT_EQ(handle->mayPost(), c.posts);
        EXPECT_EQ(handle->post(reinterpret_cast<const uint8_t*>("hello"), 5), c.posts);
        release(handle);
    }
    release(manager);
}

TEST(P2PGroupHandleTest, APostingOverSixteenKilobytesReachesTheHandlesButIsNotPassedOn) {
    grouptest::GroupNetwork net(37, true);
    rtmfptest::Endpoint* endpoint = net.network.add();
    auto* manager = new P2PGroupManager(endpoint->instance, nullptr, nullptr);
    KeepingListener listener;
    // A wrong posting password: the handle may not post, yet still hears.
    const std::string text = "G:" + hexOf(specifierOption(3) + specifierOption(7, digestOf("right"))) +
                             hexOf(kMarker + specifierOption(23, "wrong"));
    P2PGroupHandle* handle = manager->joinGroup(text, nullptr, &listener);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->post(reinterpret_cast<const uint8_t*>("mine"), 4));
    const std::string largest(16384, 'p');
    const std::string larger(16385, 'p');
    P2PGroup* group = handle->group();
    EXPECT_TRUE(group->onPostingReceived(reinterpret_cast<const uint8_t*>(largest.data()), 16384));
    EXPECT_FALSE(group->onPostingReceived(reinterpret_cast<const uint8_t*>(larger.data()), 16385));
    ASSERT_EQ(listener.posts.size(), 2u);
    EXPECT_EQ(listener.posts[1].size(), 16385u);
    release(handle);
    release(manager);
}

struct JoinedPair {
    explicit JoinedPair(uint32_t seed) : net(seed, true) {
        a = net.network.add();
        b = net.network.add();
        managerA = new P2PGroupManager(a->instance, nullptr, nullptr);
        managerB = new P2PGroupManager(b->instance, nullptr, nullptr);
        handleA = managerA->joinGroup(openSpecifier(), nullptr, &listenerA);
        handleB = managerB->joinGroup(openSpecifier(), nullptr, &listenerB);
    }
    ~JoinedPair() {
        release(handleA);
        release(handleB);
        release(managerA);
        release(managerB);
    }
    bool connect() {
        return handleA && handleB &&
               handleA->group()->core()->addPeer(b->discriminator(), {b->address()}, 0) &&
               net.network.runUntil([&] { return !listenerA.connected.empty() && !listenerB.connected.empty(); },
                                    20000);
    }
    grouptest::GroupNetwork net;
    rtmfptest::Endpoint* a;
    rtmfptest::Endpoint* b;
    P2PGroupManager* managerA;
    P2PGroupManager* managerB;
    KeepingListener listenerA;
    KeepingListener listenerB;
    P2PGroupHandle* handleA;
    P2PGroupHandle* handleB;
};

TEST(P2PGroupHandleTest, ANewHandleHearsEachExistingNeighbourOnce) {
    JoinedPair pair(34);
    ASSERT_TRUE(pair.connect());
    const std::string peerB = pair.b->instance->getCrypto()->peerID();
    ASSERT_EQ(pair.listenerA.connected.size(), 1u);
    EXPECT_EQ(pair.listenerA.connected[0].peerId, peerB);

    KeepingListener late;
    P2PGroupHandle* lateHandle = pair.managerA->joinGroup(openSpecifier(specifierOption(21, "x")), nullptr, &late);
    ASSERT_NE(lateHandle, nullptr);
    EXPECT_TRUE(late.connected.empty());  // told on the next turn, not inside the join
    pair.net.network.runFor(3000);
    ASSERT_EQ(late.connected.size(), 1u);
    EXPECT_EQ(late.connected[0].peerId, peerB);
    EXPECT_EQ(late.connected[0].address, pair.listenerA.connected[0].address);
    EXPECT_EQ(pair.listenerA.connected.size(), 1u);

    // A post reaches the other member's handle; a closed handle hears nothing.
    lateHandle->close();
    ASSERT_TRUE(pair.handleA->post(reinterpret_cast<const uint8_t*>("a post"), 6));
    ASSERT_TRUE(pair.net.network.runUntil([&] { return !pair.listenerB.posts.empty(); }, 10000));
    EXPECT_EQ(pair.listenerB.posts[0], "a post");
    EXPECT_TRUE(late.posts.empty());
    release(lateHandle);
}

// Closes its handle from inside the first neighbour event.
class ClosingListener : public KeepingListener {
public:
    void onNeighborConnect(P2PGroupHandle* handle, void* owner, const char* address, const char* peerId) override {
        KeepingListener::onNeighborConnect(handle, owner, address, peerId);
        handle->close();
    }
};

TEST(P2PGroupHandleTest, AHandleClosingInItsOwnEventClosesTheGroupSafely) {
    JoinedPair pair(38);
    ASSERT_TRUE(pair.connect());
    ClosingListener closing;
    P2PGroupHandle* handle = pair.managerA->joinGroup(openSpecifier(specifierOption(21, "y")), nullptr, &closing);
    ASSERT_NE(handle, nullptr);
    P2PGroup* group = handle->group();
    // The other handle goes first, so the closing one is the group's last.
    pair.handleA->close();
    pair.net.network.runFor(1000);
    EXPECT_EQ(closing.connected.size(), 1u);
    EXPECT_FALSE(handle->isOpen());
    EXPECT_TRUE(group->isClosed());
    EXPECT_EQ(pair.managerA->findGroup(group->groupIdText()), nullptr);
    release(handle);
}

TEST(P2PGroupHandleTest, APeerIdsGroupAddressIsTheDigestOfItsDiscriminator) {
    JoinedPair pair(35);
    ASSERT_TRUE(pair.connect());
    const char* peerB = pair.b->instance->getCrypto()->peerID();
    uint32_t length = 0;
    const uint8_t* fingerprint = nullptr;
    {
        P2PEndpointDiscriminator discriminator;
        ASSERT_TRUE(discriminator.setPeerID(peerB));
        fingerprint = discriminator.fingerprint(&length);
        ASSERT_EQ(length, 32u);
        const std::string expected =
            digestOf(std::string("\x21\x0f", 2) + std::string(reinterpret_cast<const char*>(fingerprint), 32));
        uint8_t address[32];
        ASSERT_TRUE(pair.handleA->group()->convertPeerIDToGroupAddress(peerB, address));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(address), 32), expected);
        // The same address the neighbour event carried.
        EXPECT_EQ(pair.listenerA.connected[0].address, hexOf(expected));
    }
    uint8_t unused[32];
    EXPECT_FALSE(pair.handleA->group()->convertPeerIDToGroupAddress("abc", unused));
}

TEST(P2PGroupHandleTest, SendToNearestReadsItsAddressTexts) {
    JoinedPair pair(36);
    ASSERT_TRUE(pair.handleA);
    const std::string own = P2PGroup::ringAddressText(pair.handleA->group()->core()->getOwnGroupAddress());
    const auto* bytes = reinterpret_cast<const uint8_t*>("hi");
    const std::string upper = [&] {
        std::string text = own;
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }();
    const std::string longer = own + "ff";
    const struct {
        const char* destination;
        const char* from;
        const char* to;
        int result;
    } cases[] = {
        {own.c_str(), nullptr, nullptr, 1},
        {upper.c_str(), nullptr, nullptr, 1},
        {longer.c_str(), nullptr, nullptr, 1},  // read up to its 32nd byte
        {own.c_str(), own.c_str(), nullptr, -2},
        {"12g4", nullptr, nullptr, -2},
        {nullptr, nullptr, nullptr, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pair.handleA->sendToNearest(bytes, 2, c.destination, c.from, c.to), c.result)
            << (c.destination ? c.destination : "(none)");
    // The own address is delivered here, as from this member.
    ASSERT_FALSE(pair.listenerA.routed.empty());
    EXPECT_EQ(pair.listenerA.routedFrom[0], own);
    EXPECT_TRUE(pair.listenerA.routedLocal[0]);

    // Without routing both sends are refused.
    KeepingListener listener;
    P2PGroupHandle* noRouting = pair.managerA->joinGroup("G:" + hexOf(specifierOption(3)), nullptr, &listener);
    ASSERT_NE(noRouting, nullptr);
    EXPECT_EQ(noRouting->sendToNearest(bytes, 2, own.c_str(), nullptr, nullptr), -2);
    EXPECT_EQ(noRouting->sendToNeighbor(bytes, 2, 0), -2);
    release(noRouting);
}

}  // namespace handletest
