// Multicast streams: settings, availability messages, fragmenting on
// publish, descriptions, a stream joined in the middle, and a published
// stream played at another member.
#include <gtest/gtest.h>

#include "GroupTestKit.h"
#include "net/p2p/support/Vlu.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

std::string streamOption(uint64_t type, const std::string& value) {
    uint8_t bytes[10];
    const int typeLength = vluWrite(type, bytes);
    uint8_t lengthBytes[10];
    const int lengthLength = vluWrite(uint64_t(typeLength) + value.size(), lengthBytes);
    return std::string(reinterpret_cast<const char*>(lengthBytes), size_t(lengthLength)) +
           std::string(reinterpret_cast<const char*>(bytes), size_t(typeLength)) + value;
}

std::string vlu(uint64_t value) {
    uint8_t bytes[10];
    return std::string(reinterpret_cast<const char*>(bytes), size_t(vluWrite(value, bytes)));
}

TEST(GroupMulticastTest, SettingsAndAvailabilityMessages) {
    GroupNetwork net(70);
    Member* a = net.add();
    LocalMulticastStream* stream = a->group->publishStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->setWindowDuration(10));
    EXPECT_EQ(stream->windowDuration(), 40u);
    struct Case {
        std::string bytes;
        std::vector<uint64_t> held;
    };
    const Case cases[] = {
        {"\x05\x05", {2, 4, 5}},
        {std::string("\x00", 1), {}},
        {"\x03\xff", {1, 2, 3}},  // bits for 0 and below are dropped
        {"\x09", {9}},
    };
    for (const Case& c : cases) {
        P2PRangeSet set;
        ASSERT_TRUE(MulticastStream::readAvailability(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                      uint32_t(c.bytes.size()), &set));
        std::vector<uint64_t> values;
        set.forEachValue(
            [](uint64_t v, void* context) {
                static_cast<std::vector<uint64_t>*>(context)->push_back(v);
                return 1;
            },
            &values);
        EXPECT_EQ(values, c.held);
    }
    P2PRangeSet none;
    EXPECT_FALSE(MulticastStream::readAvailability(nullptr, 0, &none));
}

TEST(GroupMulticastTest, PublishingCutsMessagesIntoFragmentsOfAtMost1024Bytes) {
    struct Case {
        uint32_t length;
        std::vector<uint32_t> sizes;
        std::vector<uint8_t> flags;
    };
    const Case cases[] = {
        {0, {0}, {0x20}},
        {1024, {1024}, {0x20}},
        {1025, {512, 513}, {0x30, 0x00}},
        {2500, {833, 833, 834}, {0x30, 0x10, 0x00}},
    };
    for (const Case& c : cases) {
        GroupNetwork net(71);
        Member* a = net.add();
        LocalMulticastStream* stream = a->group->publishStream();
        const std::string bytes(c.length, 'm');
        ASSERT_TRUE(stream->publish(reinterpret_cast<const uint8_t*>(bytes.data()), c.length));
        std::vector<uint32_t> sizes;
        std::vector<uint8_t> flags;
        for (const auto& entry : stream->fragments()) {
            sizes.push_back(uint32_t(entry.second->data.size()));
            flags.push_back(entry.second->fragmentFlags);
        }
        EXPECT_EQ(sizes, c.sizes) << c.length;
        EXPECT_EQ(flags, c.flags) << c.length;
        EXPECT_EQ(stream->nextFragmentSeq(), 1 + c.sizes.size());
    }
}

TEST(GroupMulticastTest, DescriptionsAreReadWithTheirBounds) {
    GroupNetwork net(72);
    Member* a = net.add();
    const std::string key(32, 'k');
    struct Case {
        std::string options;
        bool taken;
        uint32_t window, idle;
        std::string name = std::string();
    };
    const Case cases[] = {
        {streamOption(1, key) + streamOption(3, vlu(10)) + streamOption(4, vlu(500000)), true, 40, 450000},
        {streamOption(1, key), true, 8000, 120000},
        {streamOption(3, vlu(100)), false, 0, 0},                               // no key
        {streamOption(1, key) + streamOption(1, key), false, 0, 0},            // two keys
        {streamOption(1, key) + streamOption(0, "news"), true, 8000, 120000, "news"},  // the name
        {streamOption(0, "a") + streamOption(1, key) + streamOption(0, "b"), false, 0, 0},  // two names
        {streamOption(1, key) + streamOption(0, ""), false, 0, 0},                          // an empty one
        {streamOption(1, key) + std::string("\x05\x03", 2), false, 0, 0},      // cut short
    };
    for (const Case& c : cases) {
        const std::string description = "\x21" + c.options;
        RemoteMulticastStream* stream = RemoteMulticastStream::fromDescription(
            a->group, reinterpret_cast<const uint8_t*>(description.data()), uint32_t(description.size()));
        EXPECT_EQ(stream != nullptr, c.taken);
        if (stream) {
            EXPECT_EQ(stream->windowDuration(), c.window);
            EXPECT_EQ(stream->idleTimeout(), c.idle);
            EXPECT_EQ(stream->key(), key);
            EXPECT_EQ(stream->name(), c.name);
            release(stream);
        }
    }
    const std::string unmarked = "\x20" + streamOption(1, key);
    EXPECT_EQ(RemoteMulticastStream::fromDescription(a->group, reinterpret_cast<const uint8_t*>(unmarked.data()),
                                                     uint32_t(unmarked.size())),
              nullptr);
}

TEST(GroupMulticastTest, AStreamJoinedInTheMiddleOfAMessageSkipsItByArithmetic) {
    GroupNetwork net(73);
    Member* a = net.add();
    const std::string description = "\x21" + streamOption(1, std::string(32, 'j'));
    MulticastStream* added =
        a->group->streamFromMetadata(reinterpret_cast<const uint8_t*>(description.data()), uint32_t(description.size()));
    ASSERT_NE(added, nullptr);
    auto* stream = static_cast<RemoteMulticastStream*>(added);
    ASSERT_TRUE(stream->isPlaying());
    // The tail of a message of 2^32 fragments, then a whole message.
    const std::string middle = "\x10" + vlu(5) + vlu(0xffffffffu) + "tail";
    EXPECT_EQ(stream->readFragment(reinterpret_cast<const uint8_t*>(middle.data()), uint32_t(middle.size())), 5);
    const uint64_t next = 5 + 0xffffffffull + 1;
    const std::string whole = "\x20" + vlu(next) + "whole";
    EXPECT_EQ(stream->readFragment(reinterpret_cast<const uint8_t*>(whole.data()), uint32_t(whole.size())),
              int64_t(next));
    ASSERT_EQ(a->delegate.streamMessages.size(), 1u);
    EXPECT_EQ(a->delegate.streamMessages[0], "whole");
    // The end mark ends the stream.
    const std::string end = "\x21" + vlu(next + 1);
    stream->readFragment(reinterpret_cast<const uint8_t*>(end.data()), uint32_t(end.size()));
    EXPECT_EQ(a->delegate.unpublished, 1);
    EXPECT_TRUE(stream->hasEnded());
    // An offer of nearly every number is read only near its top.
    const std::string wide = "\x21" + streamOption(1, std::string(32, 'w'));
    auto* offered = static_cast<RemoteMulticastStream*>(
        a->group->streamFromMetadata(reinterpret_cast<const uint8_t*>(wide.data()), uint32_t(wide.size())));
    ASSERT_NE(offered, nullptr);
    offered->offerRange(1, UINT64_MAX - 1);
    EXPECT_LE(offered->fragments().size(), MulticastStream::kMostListed + 1);
    EXPECT_EQ(offered->highestSeen(), UINT64_MAX - 1);
}

TEST(GroupMulticastTest, APublishedStreamPlaysAtANeighbourInOrder) {
    GroupNetwork net(74);
    net.network.loss = 0.05;
    Member* a = net.add();
    Member* b = net.add();
    ASSERT_TRUE(GroupNetwork::introduce(b, a));
    ASSERT_TRUE(net.network.runUntil([&] { return a->group->getNeighborCount() == 1; }, 20000));
    LocalMulticastStream* stream = a->group->publishStream();
    std::vector<std::string> sent;
    for (int i = 0; i < 30; ++i) {
        sent.push_back("message " + std::to_string(i) + std::string(size_t(i * 100), '.'));
        ASSERT_TRUE(stream->publish(reinterpret_cast<const uint8_t*>(sent.back().data()),
                                    uint32_t(sent.back().size())));
        net.network.runFor(100);
    }
    ASSERT_TRUE(net.network.runUntil([&] { return b->delegate.streamMessages.size() >= sent.size(); }, 60000));
    EXPECT_EQ(b->delegate.streamMessages, sent);
    EXPECT_GT(stream->partnerRates().dataSend + stream->partnerRates().controlSend, 0.0);
    EXPECT_GT(stream->counters().pushedFragments + stream->counters().servedFragments, 0u);
    stream->close();
    ASSERT_TRUE(net.network.runUntil([&] { return b->delegate.unpublished == 1; }, 20000));
}

}  // namespace
