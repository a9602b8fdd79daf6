// Many messages over a network that loses, duplicates and reorders:
// everything arrives whole, in order on an ordered flow and once each on
// an unordered one; a message whose time limit runs out is dropped whole.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RtmfpSession.h"

namespace {

using rtmfptest::Endpoint;
using rtmfptest::TestNetwork;

std::string messageFor(uint32_t index, uint32_t size) {
    std::string bytes(size, '\0');
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = char((index * 31 + i) & 0xff);
    if (size >= 4)
        for (int k = 0; k < 4; ++k)
            bytes[size_t(k)] = char(index >> (8 * k));
    return bytes;
}

uint32_t indexOf(const std::string& bytes) {
    uint32_t index = 0;
    for (int k = 0; k < 4; ++k)
        index |= uint32_t(uint8_t(bytes[size_t(k)])) << (8 * k);
    return index;
}

class RtmfpLossyNetworkTest : public ::testing::TestWithParam<int> {};

TEST_P(RtmfpLossyNetworkTest, ThousandMessagesArriveWhole) {
    const int mode = GetParam();
    TestNetwork network(62 + uint32_t(mode));
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    b->delegate.mode = mode;
    b->delegate.capacity = 262144;
    network.loss = 0.10;
    network.duplicate = 0.01;
    network.delay = 15;
    network.jitter = 20;
    SendFlow* flow = a->openFlowTo(b);
    ASSERT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 60000));
    std::mt19937 random(network.seed);
    std::uniform_real_distribution<double> exponent(0, std::log(102400.0));
    std::vector<std::string> sent;
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t size = std::max<uint32_t>(4, uint32_t(std::exp(exponent(random))));
        sent.push_back(messageFor(i, i == 0 ? 102400 : size));
    }
    size_t next = 0;
    // Written as the flow's buffer drains, as a player would.
    a->delegate.writable = [&](SendFlow* writer) {
        if (next < sent.size())
            writer->write(sent[next].data(), uint32_t(sent[next].size())), next++;
        return next < sent.size();
    };
    flow->requestWritable();
    ASSERT_TRUE(network.runUntil([&] { return b->delegate.messages.size() >= sent.size(); }, 3600000))
        << b->delegate.messages.size() << " arrived, seed " << network.seed;
    std::set<uint32_t> seen;
    for (size_t i = 0; i < b->delegate.messages.size(); ++i) {
        const std::string& got = b->delegate.messages[i].bytes;
        ASSERT_GE(got.size(), 4u);
        const uint32_t index = indexOf(got);
        ASSERT_LT(index, sent.size());
        EXPECT_EQ(got, sent[index]) << "message " << index;
        EXPECT_TRUE(seen.insert(index).second) << "message " << index << " twice";
        if (mode == RecvFlow::kOrdered) {
            EXPECT_EQ(index, i);
        }
    }
    EXPECT_EQ(seen.size(), sent.size());
    EXPECT_GT(network.dropped, 0u);
    release(flow);
}

INSTANTIATE_TEST_SUITE_P(Modes, RtmfpLossyNetworkTest, ::testing::Values(RecvFlow::kOrdered, RecvFlow::kUnordered));

TEST(RtmfpAbandonTest, ALimitedMessageIsAbandonedWhole) {
    TestNetwork network(7);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    SendFlow* flow = a->openFlowTo(b);
    ASSERT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
    // Every other packet of the first message is lost; it may not be sent
    // again (-1 after its first sending), so it never arrives, and the
    // messages after it do.
    int dataPackets = 0;
    network.filter = [&](int from, int, const std::string&) { return from != 0 || (++dataPackets % 2) == 0; };
    MessageLimits limits;
    limits.sinceQueued = 1000;
    limits.sinceFirstSent = -1;
    const std::string big(10000, 'x');
    ASSERT_TRUE(flow->write(big.data(), uint32_t(big.size()), &limits));
    network.runFor(50);
    network.filter = nullptr;
    ASSERT_TRUE(flow->write("after", 5));
    ASSERT_TRUE(network.runUntil([&] { return !b->delegate.messages.empty(); }, 30000));
    network.runFor(5000);
    ASSERT_EQ(b->delegate.messages.size(), 1u);
    EXPECT_EQ(b->delegate.messages[0].bytes, "after");
    EXPECT_LT(flow->getDeliveryRatio(), 1.0);
    release(flow);
}

}  // namespace
