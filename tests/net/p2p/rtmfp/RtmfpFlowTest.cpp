// Send and receive flows: fragmenting, acknowledgements, the zero-window
// probe, reassembly, the advertised buffer and the acknowledgement ranges.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/support/Vlu.h"

namespace {

using rtmfptest::Endpoint;
using rtmfptest::TestNetwork;

struct OpenPair {
    explicit OpenPair(uint32_t seed) : network(seed) {
        a = network.add();
        b = network.add();
        flow = a->openFlowTo(b);
        EXPECT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
    }
    ~OpenPair() { release(flow); }
    TestNetwork network;
    Endpoint* a;
    Endpoint* b;
    SendFlow* flow;
};

std::vector<std::pair<uint8_t, size_t>> fragments(const SendFlow* flow) {
    std::vector<std::pair<uint8_t, size_t>> out;
    for (auto& entry : flow->queue())
        out.emplace_back(entry.second->control, entry.second->size);
    return out;
}

TEST(SendFlowTest, MessagesAreCutAtTheFragmentBudget) {
    struct Case {
        uint32_t length;
        std::vector<std::pair<uint8_t, size_t>> expected;
    };
    const Case cases[] = {
        {1164, {{0x00, 1164}}},
        {1165, {{0x10, 1164}, {0x20, 1}}},
        {3000, {{0x10, 1164}, {0x30, 1164}, {0x20, 672}}},
        {0, {{0x00, 0}}},
    };
    for (const Case& c : cases) {
        OpenPair pair(21);
        // The options went with the first acknowledged fragment.
        ASSERT_TRUE(pair.flow->write("x", 1));
        ASSERT_TRUE(pair.network.runUntil([&] { return pair.flow->queuedFragments() == 0; }, 5000));
        const std::string message(c.length, 'm');
        ASSERT_TRUE(pair.flow->write(message.data(), c.length));
        EXPECT_EQ(fragments(pair.flow), c.expected) << c.length;
    }
}

TEST(SendFlowTest, OptionsShrinkTheBudgetUntilTheFirstAcknowledgement) {
    TestNetwork network(22);
    Endpoint* a = network.add();
    Endpoint* b = network.add();
    SendFlow* flow = a->openFlowTo(b);  // metadata option: 6 bytes
    ASSERT_TRUE(flow->addOption(0x2000, "o", 1));  // 4 more
    ASSERT_TRUE(network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
    const std::string message(2000, 'm');
    ASSERT_TRUE(flow->write(message.data(), 2000));
    EXPECT_EQ(fragments(flow), (std::vector<std::pair<uint8_t, size_t>>{{0x10, 1153}, {0x20, 847}}));
    EXPECT_FALSE(flow->addOption(0x2000, "o", 1));
    ASSERT_TRUE(network.runUntil([&] { return flow->queuedFragments() == 0; }, 5000));
    ASSERT_TRUE(flow->write(message.data(), 2000));
    EXPECT_EQ(fragments(flow), (std::vector<std::pair<uint8_t, size_t>>{{0x10, 1164}, {0x20, 836}}));
    ASSERT_TRUE(network.runUntil([&] { return b->delegate.messages.size() == 2; }, 5000));
    EXPECT_EQ(b->delegate.messages[1].fragments, 2u);
    release(flow);
}

TEST(SendFlowTest, BitmapAcknowledgement) {
    OpenPair pair(23);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(pair.flow->write("b", 1));
    const uint8_t bitmap[1] = {0x05};
    pair.flow->onAck(RtmfpSession::kBitmapAck, 65536, 10, bitmap, bitmap + 1);
    std::vector<uint64_t> left;
    for (auto& entry : pair.flow->queue())
        left.push_back(entry.first);
    EXPECT_EQ(left, (std::vector<uint64_t>{11, 13, 15}));
    // Acknowledgements of numbers never sent are ignored.
    pair.flow->onAck(RtmfpSession::kBitmapAck, 65536, 99, bitmap, bitmap);
    EXPECT_EQ(pair.flow->queuedFragments(), 3u);
}

TEST(SendFlowTest, ZeroWindowProbesBackOff) {
    OpenPair pair(24);
    RtmfpSession* session = pair.flow->session();
    session->timing().rto = 3000;
    pair.flow->onAck(RtmfpSession::kRangeAck, 0, 0, nullptr, nullptr);
    EXPECT_EQ(pair.flow->peerWindow(), 0);
    pair.network.filter = [](int from, int, const std::string&) { return from != 0; };
    pair.a->logSends = true;
    const uint32_t start = pair.network.now;
    ASSERT_TRUE(pair.flow->write("p", 1));
    pair.network.runFor(250000);
    std::vector<uint32_t> gaps;
    for (size_t i = 0; i < pair.a->sends.size(); ++i)
        gaps.push_back(pair.a->sends[i].first - (i ? pair.a->sends[i - 1].first : start));
    ASSERT_GE(gaps.size(), 8u);
    EXPECT_EQ(std::vector<uint32_t>(gaps.begin(), gaps.begin() + 4), (std::vector<uint32_t>{0, 3000, 4242, 5998}));
    for (uint32_t gap : gaps)
        EXPECT_LE(gap, 60000u);
    EXPECT_EQ(gaps.back(), 60000u);
}

// A receive flow on a session of a lone instance.
struct LoneFlow {
    explicit LoneFlow(uint32_t capacity, int mode = RecvFlow::kOrdered) : network(25) {
        a = network.add();
        session = a->instance->createSession();
        flow = new RecvFlow(a->instance, session, 5, nullptr);
        flow->setListener(&a->delegate);
        EXPECT_TRUE(flow->accept(capacity, nullptr, mode));
    }
    ~LoneFlow() {
        flow->onSessionClosed();
        release(flow);
        a->instance->removeSession(session->id());
    }
    void fragment(uint64_t seq, uint8_t control, const std::string& data, uint64_t forward = 0) {
        flow->onFragment(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), control, seq, forward,
                         network.now);
    }
    TestNetwork network;
    Endpoint* a;
    RtmfpSession* session;
    RecvFlow* flow;
};

TEST(RecvFlowTest, FragmentsOutOfOrderMakeOneMessage) {
    LoneFlow lone(65536);
    lone.fragment(1, 0x10, "ab");
    lone.fragment(3, 0x20, "ef");
    EXPECT_TRUE(lone.a->delegate.messages.empty());
    lone.fragment(2, 0x30, "cd");
    ASSERT_EQ(lone.a->delegate.messages.size(), 1u);
    EXPECT_EQ(lone.a->delegate.messages[0].bytes, "abcdef");
    EXPECT_EQ(lone.a->delegate.messages[0].fragments, 3u);
    lone.fragment(2, 0x30, "cd");  // a duplicate
    EXPECT_EQ(lone.a->delegate.messages.size(), 1u);
}

TEST(RecvFlowTest, ForwardNumberSkipsAbandonedFragments) {
    LoneFlow lone(65536);
    lone.fragment(1, 0x00, "one");
    lone.fragment(3, 0x20, "tail");  // its first (2) never comes
    lone.fragment(6, 0x00, "six", 5);  // the sender gave up on 2 to 5
    ASSERT_EQ(lone.a->delegate.messages.size(), 2u);
    EXPECT_EQ(lone.a->delegate.messages[1].bytes, "six");
    EXPECT_EQ(lone.flow->forwardSeq(), 6u);
    EXPECT_LT(lone.flow->getDeliveryRatio(), 1.0);
}

TEST(RecvFlowTest, BufferAvailable) {
    LoneFlow lone(130048, RecvFlow::kPaused);
    EXPECT_EQ(lone.flow->bufferAvailable(), 127u);
    lone.fragment(1, 0x00, std::string(1024, 'a'));
    lone.fragment(2, 0x00, std::string(1024, 'b'));
    EXPECT_EQ(lone.flow->bufferAvailable(), 125u);
    LoneFlow full(2048, RecvFlow::kPaused);
    full.fragment(1, 0x00, std::string(2048, 'a'));
    EXPECT_EQ(full.flow->bufferAvailable(), 0u);
    full.flow->setDeliveryMode(RecvFlow::kOrdered);
    EXPECT_EQ(full.flow->bufferAvailable(), 1u);
}

TEST(RecvFlowTest, UndeliveredDataIsBounded) {
    LoneFlow lone(4096, RecvFlow::kPaused);
    const std::string piece(1000, 'x');
    uint64_t seq = 1;
    for (; seq <= 2000; ++seq)
        lone.fragment(seq, 0x00, piece);
    // At least 1 MiB is kept; what comes past it is neither kept nor
    // acknowledged.
    EXPECT_LE(lone.flow->bufferedBytes(), uint64_t(RecvFlow::kLeastBound));
    EXPECT_GT(lone.flow->bufferedBytes(), uint64_t(RecvFlow::kLeastBound) - 1000);
    EXPECT_LT(lone.flow->forwardSeq(), 2000u);
    // Empty fragments at scattered numbers are held to the bound too.
    LoneFlow scattered(4096, RecvFlow::kPaused);
    for (uint64_t i = 1; i <= 40000; ++i)
        scattered.fragment(2 * i, 0x00, "");
    EXPECT_LE(scattered.flow->received().rangeCount(), int(RecvFlow::kLeastBound / RecvFlow::kLeastFragmentCost));
}

TEST(RecvFlowTest, AcknowledgementRanges) {
    LoneFlow lone(65536, RecvFlow::kPaused);
    for (uint64_t seq : {1, 2, 3, 5, 6, 7, 10})
        lone.fragment(seq, 0x00, "r");
    EXPECT_EQ(lone.flow->forwardSeq(), 3u);
    RtmfpInstance* instance = lone.a->instance;
    instance->beginPacket(1195, false);
    ASSERT_TRUE(lone.flow->writeAckChunk());
    const uint32_t length = instance->finishPacket(nullptr, 0);
    uint8_t plain[2048];
    uint32_t plainLength = 0;
    ASSERT_TRUE(lone.a->crypto.decrypt(nullptr, instance->packetOutput() + 4, length - 4, plain, sizeof plain,
                                       &plainLength));
    const uint8_t* chunk = plain + 3;
    ASSERT_EQ(chunk[0], RtmfpSession::kRangeAck);
    const uint32_t chunkLength = uint32_t(chunk[1] << 8 | chunk[2]);
    std::vector<uint64_t> values;
    for (const uint8_t *at = chunk + 3, *end = chunk + 3 + chunkLength; at < end;) {
        uint64_t value = 0;
        const int read = vluRead(at, &value, end);
        ASSERT_GT(read, 0);
        values.push_back(value);
        at += read;
    }
    // flow 5, buffer 64 units less the 7 bytes held, forward 3, then the ranges.
    EXPECT_EQ(values, (std::vector<uint64_t>{5, 64, 3, 0, 2, 1, 0}));
}

}  // namespace
