// Group IP multicast: the announcements a member sends to its addresses,
// and what the datagrams it hears add to the group: members, and stream
// keys and fragments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupTestKit.h"
#include "net/p2p/group/Group.h"
#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/group/PeerRecord.h"
#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PSha256.h"
#include "net/p2p/support/Vlu.h"

namespace multicasttest {

std::string hexText(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

std::string multicastOption(uint8_t type, const std::string& value = "") {
    return std::string(1, char(1 + value.size())) + char(type) + value;
}

struct Sent {
    uint32_t at;
    std::string bytes;
    uint16_t port;
};

class RecordingSockets : public P2PMulticastSocketProvider {
public:
    explicit RecordingSockets(rtmfptest::TestNetwork* network) : m_network(network) {}
    int32_t openMulticastSocket(P2PGroupManager*, void*, const P2PAddress& group, const P2PAddress*,
                                int32_t registrationId) override {
        opened.push_back(group.port());
        registrations.push_back(registrationId);
        return int32_t(opened.size());
    }
    void closeMulticastSocket(P2PGroupManager*, void*, int32_t handle) override { closed.push_back(handle); }
    void sendMulticast(P2PGroupManager*, void*, const uint8_t* bytes, uint32_t length,
                       const P2PAddress& address) override {
        sent.push_back({m_network->now, std::string(reinterpret_cast<const char*>(bytes), length), address.port()});
    }
    std::vector<uint16_t> opened;
    std::vector<int32_t> registrations;
    std::vector<int32_t> closed;
    std::vector<Sent> sent;

private:
    rtmfptest::TestNetwork* m_network;
};

// The canonical part: routing and member updates; then the addresses.
const std::string kCanonical = "G:" + hexText(multicastOption(0) + multicastOption(27));
const std::string kSendTo = multicastOption(10, std::string("\xef\x01\x02\x03\x75\x30", 6));
const std::string kReceiveOnly = multicastOption(10, std::string("\xef\x01\x02\x04\x75\x31\x0a\x00\x00\x01", 10));

std::string digest(const std::string& bytes) {
    uint8_t out[32];
    P2PSha256::digest(bytes.data(), bytes.size(), out);
    return std::string(reinterpret_cast<const char*>(out), 32);
}

// A datagram as a member of the canonical text's group seals it.
std::string seal(std::string plain, const std::string& canonical = kCanonical) {
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    const std::string h1 = digest(canonical);
    P2PAes aes;
    aes.setKey(reinterpret_cast<const uint8_t*>(h1.data()), P2PAes::kKey128, 0);
    uint8_t iv[16] = {};
    auto* bytes = reinterpret_cast<uint8_t*>(plain.data());
    aes.cbcEncrypt(iv, bytes, plain.size() / 16, bytes);
    uint8_t tag[32];
    P2PHmacSha256::mac(canonical.data(), canonical.size(), bytes, plain.size(), tag);
    return plain + std::string(reinterpret_cast<const char*>(tag), 8);
}

std::string open(const std::string& datagram) {
    const std::string h1 = digest(kCanonical);
    P2PAes aes;
    aes.setKey(reinterpret_cast<const uint8_t*>(h1.data()), P2PAes::kKey128, 1);
    std::string plain(datagram.size() - 8, '\0');
    uint8_t iv[16] = {};
    aes.cbcDecrypt(iv, reinterpret_cast<const uint8_t*>(datagram.data()), plain.size() / 16,
                   reinterpret_cast<uint8_t*>(plain.data()));
    return plain;
}

// What a handle hears of streams.
class StreamEvents : public P2PGroupListener {
public:
    void onStreamPublished(P2PGroupHandle*, void*, const char* name) override {
        events.push_back(std::string("published ") + name);
    }
    void onStreamData(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length, uint64_t, uint32_t) override {
        events.push_back("data " + std::string(reinterpret_cast<const char*>(data), length));
    }
    std::vector<std::string> events;
};

struct MulticastMember {
    explicit MulticastMember(uint32_t seed, const std::string& canonical = kCanonical,
                             P2PGroupListener* heard = nullptr)
        : net(seed, true), sockets(&net.network) {
        endpoint = net.network.add();
        manager = new P2PGroupManager(endpoint->instance, &sockets, nullptr);
        handle = manager->joinGroup(canonical + hexText(std::string(1, '\0') + kSendTo + kReceiveOnly), nullptr,
                                    heard ? heard : &listener);
    }
    ~MulticastMember() {
        release(handle);
        release(manager);
    }
    void hear(const std::string& datagram, uint8_t lastByte = 9) {
        const uint8_t from[4] = {127, 0, 0, lastByte};
        manager->receiveMulticast(reinterpret_cast<const uint8_t*>(datagram.data()), uint32_t(datagram.size()),
                                  RtmfpAddress::fromBytes(from, 4, 40000), sockets.registrations[0]);
    }
    size_t peers() const { return handle->group()->core()->peerRecords().size(); }

    grouptest::GroupNetwork net;
    RecordingSockets sockets;
    rtmfptest::Endpoint* endpoint;
    P2PGroupManager* manager;
    P2PGroupListener listener;
    P2PGroupHandle* handle;
};

TEST(P2PGroupMulticastTest, AnnouncesTwiceFastThenEveryTwentyFiveToThirtySeconds) {
    MulticastMember member(41);
    ASSERT_NE(member.handle, nullptr);
    // Both addresses have sockets; only the one without a source is sent to.
    EXPECT_EQ(member.sockets.opened, (std::vector<uint16_t>{30000, 30001}));
    member.net.network.runFor(100000);
    const std::vector<Sent>& sent = member.sockets.sent;
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[1].at - sent[0].at, 1000u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].bytes.size(), 56u);
        EXPECT_EQ(sent[i].port, 30000);
        const std::string plain = open(sent[i].bytes);
        EXPECT_EQ(plain.substr(0, 2), "\x21\x1a");
        EXPECT_EQ(plain.substr(34, 2), i < 2 ? std::string("\x01\x2a") : std::string(2, '\0')) << i;
        if (i >= 2) {
            EXPECT_GE(sent[i].at - sent[i - 1].at, 25000u);
            EXPECT_LT(sent[i].at - sent[i - 1].at, 30000u);
        }
    }
    // Our own announcement coming back adds nothing and moves nothing.
    const uint32_t due = member.handle->group()->announcementDueTime();
    member.hear(sent[0].bytes);
    EXPECT_EQ(member.peers(), 0u);
    EXPECT_EQ(member.handle->group()->announcementDueTime(), due);
    // Closing the group closes both sockets.
    member.handle->close();
    EXPECT_EQ(member.sockets.closed.size(), 2u);
}

TEST(P2PGroupMulticastTest, TheEleventhMemberHeardIsOnlyAHint) {
    MulticastMember member(42);
    ASSERT_NE(member.handle, nullptr);
    for (int i = 0; i < 11; ++i)
        member.hear(seal(multicastOption(26, std::string(32, char('A' + i)))), uint8_t(20 + i));
    const auto& records = member.handle->group()->core()->peerRecords();
    ASSERT_EQ(records.size(), 11u);
    int hints = 0;
    for (const auto& record : records)
        hints += (record.second->flags & PeerRecord::kHint) ? 1 : 0;
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(member.handle->group()->core()->neighbors().size(), 10u);
}

TEST(P2PGroupMulticastTest, AMemberNamedForIntroductionIsAHintReachedThroughTheServer) {
    MulticastMember member(44);
    ASSERT_NE(member.handle, nullptr);
    const std::string named = seal(multicastOption(27, std::string(32, 'I')));
    // Nobody introduces it without a server.
    member.hear(named);
    EXPECT_EQ(member.peers(), 0u);

    rtmfptest::Endpoint* server = member.net.network.add();
    SendFlow* flow = server->openFlowTo(member.endpoint, 0);
    flow->requestWritable();
    member.net.network.runUntil([&] { return flow->isWritable(); }, 10000);
    flow->write("s", 1);
    member.net.network.runUntil([&] { return !member.endpoint->delegate.incoming.empty(); }, 10000);
    ASSERT_FALSE(member.endpoint->delegate.incoming.empty());
    member.manager->setServerFlow(member.endpoint->delegate.incoming[0]);
    member.hear(named);
    const auto& records = member.handle->group()->core()->peerRecords();
    ASSERT_EQ(records.size(), 1u);
    const PeerRecord* record = records.begin()->second;
    EXPECT_TRUE(record->flags & PeerRecord::kHint);
    ASSERT_EQ(record->knownAddresses.size(), 1u);
    EXPECT_EQ(record->knownAddresses[0], server->address());
    EXPECT_EQ(record->knownAddresses[0].origin(), 3);
    EXPECT_TRUE(member.handle->group()->core()->neighbors().empty());
    release(flow);
}

TEST(P2PGroupMulticastTest, DatagramsBreakingTheLengthRulesOrTheTagAreDropped) {
    MulticastMember member(43);
    ASSERT_NE(member.handle, nullptr);
    const std::string announcement = multicastOption(26, std::string(32, 'Z'));
    std::string forged = seal(announcement);
    forged[forged.size() - 1] ^= 1;
    const struct {
        std::string datagram;
        bool added;
    } cases[] = {
        {std::string(7, '\0'), false},
        {seal(announcement + std::string(8192 - announcement.size(), '\0')), false},  // 8200 bytes
        {seal(announcement) + std::string(1, '\0'), false},
        {forged, false},
        {seal(announcement + std::string(8176 - announcement.size(), '\0')), true},  // 8184 bytes
    };
    for (const auto& c : cases) {
        member.hear(c.datagram);
        EXPECT_EQ(member.peers(), c.added ? 1u : 0u) << c.datagram.size();
    }
}

TEST(P2PGroupMulticastTest, AFastNewcomerIsAnsweredSoonAndFiveMoreAnnouncementsKeepThatAnswer) {
    MulticastMember member(44);
    ASSERT_NE(member.handle, nullptr);
    member.net.network.runFor(3000);  // past our own fast phase
    ASSERT_EQ(member.sockets.sent.size(), 2u);
    const uint32_t heardAt = member.endpoint->instance->now();
    member.hear(seal(multicastOption(26, std::string(32, 'N')) + multicastOption(42)), 30);
    P2PGroup* group = member.handle->group();
    const uint32_t answerDue = group->announcementDueTime();
    EXPECT_GE(answerDue - heardAt, 125u);
    EXPECT_LT(answerDue - heardAt, 500u);
    for (int i = 0; i < 5; ++i)
        member.hear(seal(multicastOption(26, std::string(32, char('a' + i)))), uint8_t(31 + i));
    EXPECT_EQ(group->announcementDueTime(), answerDue);
    // The sixth postpones it again, 15 to 30 s away.
    member.hear(seal(multicastOption(26, std::string(32, 'z'))), 40);
    EXPECT_GE(group->announcementDueTime() - heardAt, 15000u);
}

// Routing, multicast and member updates.
const std::string kStreamCanonical = "G:" + hexText(multicastOption(0) + multicastOption(1) + multicastOption(27));

std::string vlu(uint64_t value) {
    uint8_t bytes[10];
    return std::string(reinterpret_cast<const char*>(bytes), size_t(vluWrite(value, bytes)));
}

// A stream key as the specifier's are: the description with the name and
// the 32-byte key.
std::string streamKey(const std::string& name, char keyByte) {
    return "\x21" + multicastOption(0, name) + multicastOption(1, std::string(32, keyByte));
}

// A stream fragment: the first of its message (flags 0x20), its number,
// its bytes.
std::string streamFragment(uint64_t seq, const std::string& bytes) {
    return "\x20" + vlu(seq) + bytes;
}

// Option 33 makes the stream of its key known (the handle waiting for its
// name plays it); options 13 behind option 1 reach that stream in order,
// and what they brought is counted for it.
TEST(P2PGroupMulticastTest, StreamKeysAndFragmentsHeardOnAnAddressFeedTheStream) {
    StreamEvents heard;
    MulticastMember member(45, kStreamCanonical, &heard);
    ASSERT_NE(member.handle, nullptr);
    ASSERT_TRUE(member.handle->playStream("live"));
    member.hear(seal(multicastOption(33, streamKey("live", 'L')), kStreamCanonical));
    P2PGroup* group = member.handle->group();
    ASSERT_EQ(group->trackedStreamCount(), 1u);
    MulticastStream* stream = group->core()->findStream(std::string(32, 'L'));
    ASSERT_NE(stream, nullptr);
    const std::string first = streamFragment(1, "one");
    const std::string second = streamFragment(2, "two");
    member.hear(seal(multicastOption(1, std::string(32, 'L')) + multicastOption(13, first) +
                         multicastOption(13, second),
                     kStreamCanonical));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"published live", "data one", "data two"}));
    const P2PGroup::MulticastReceived* received = group->multicastReceived(stream);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->fragments, 2u);
    EXPECT_EQ(received->bytes, first.size() + second.size());
    P2PGroupHandle::MulticastInfo info;
    ASSERT_TRUE(member.handle->multicastInfo(&info));
    EXPECT_EQ(info.fragmentsReceivedFromIPMulticast, 2u);
    EXPECT_EQ(info.bytesReceivedFromIPMulticast, first.size() + second.size());
    EXPECT_GT(info.receiveDataBytesPerSecondFromIPMulticast, 0);
    EXPECT_GE(info.receiveDataBytesPerSecond, info.receiveDataBytesPerSecondFromIPMulticast);
}

// What stream keys and fragments need before they act: multicast on, fewer
// than sixteen streams tracked, fragments behind a key the group knows;
// and what came before a malformed option still acts.
TEST(P2PGroupMulticastTest, StreamKeysAndFragmentsActOnlyWhereTheGroupTakesThem) {
    {
        // Without multicast a key adds nothing.
        MulticastMember member(46);
        ASSERT_NE(member.handle, nullptr);
        member.hear(seal(multicastOption(33, streamKey("live", 'L'))));
        EXPECT_EQ(member.handle->group()->trackedStreamCount(), 0u);
        EXPECT_EQ(member.handle->group()->core()->streamCount(), 0u);
    }
    StreamEvents heard;
    MulticastMember member(47, kStreamCanonical, &heard);
    ASSERT_NE(member.handle, nullptr);
    ASSERT_TRUE(member.handle->playStream("s0"));
    P2PGroup* group = member.handle->group();
    // Sixteen keys in one datagram are taken, the seventeenth is not.
    std::string keys;
    for (int i = 0; i < 17; ++i)
        keys += multicastOption(33, streamKey("s" + std::to_string(i), char('a' + i)));
    member.hear(seal(keys, kStreamCanonical));
    EXPECT_EQ(group->trackedStreamCount(), 16u);
    EXPECT_EQ(group->core()->findStream(std::string(32, char('a' + 16))), nullptr);
    // Fragments without a key, or behind a key no stream has, reach nothing.
    member.hear(seal(multicastOption(13, streamFragment(1, "lost")), kStreamCanonical));
    member.hear(seal(multicastOption(1, std::string(32, 'Q')) + multicastOption(13, streamFragment(1, "lost")),
                     kStreamCanonical));
    EXPECT_EQ(heard.events.size(), 16u);
    // A length past the end stops the reading; the fragment before it
    // still arrives.
    member.hear(seal(multicastOption(1, std::string(32, 'a')) + multicastOption(13, streamFragment(1, "kept")) +
                         std::string("\x7f\x0d", 2),
                     kStreamCanonical));
    ASSERT_EQ(heard.events.size(), 17u);
    EXPECT_EQ(heard.events.back(), "data kept");
    EXPECT_EQ(group->multicastReceived(group->core()->findStream(std::string(32, 'a')))->fragments, 1u);
}

}  // namespace multicasttest
