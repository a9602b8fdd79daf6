// Two instances on UDP sockets bound to 127.0.0.1: a session opens through
// real datagrams and a flow carries messages both ways of acknowledgement.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "RtmfpUdpEndpoint.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"

namespace {

TEST(RtmfpUdpLoopbackTest, SessionAndFlowOverLoopback) {
    rtmfptest::RecordingDelegate aDelegate;
    rtmfptest::RecordingDelegate bDelegate;
    rtmfpudp::UdpEndpoint a(&aDelegate);
    rtmfpudp::UdpEndpoint b(&bDelegate);
    ASSERT_GE(a.fd, 0);
    ASSERT_NE(b.port, 0);
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, 3);
    const std::string name = b.discriminator();
    SendFlow* flow =
        a.instance->openFlowTo(reinterpret_cast<const uint8_t*>(name.data()), uint32_t(name.size()), &metadata);
    ASSERT_NE(flow, nullptr);
    flow->addCandidateAddresses({b.address()}, 0, 0);
    ASSERT_TRUE(rtmfpudp::runPair(a, b, [&] { return flow->session() && flow->session()->isOpen(); }, 10000));
    std::string total;
    for (int i = 0; i < 50; ++i) {
        const std::string message(size_t(1 + i * 997), char('a' + i % 26));
        total += message;
        ASSERT_TRUE(flow->write(message.data(), uint32_t(message.size())));
    }
    ASSERT_TRUE(rtmfpudp::runPair(a, b, [&] { return bDelegate.messages.size() == 50 && flow->queuedFragments() == 0; },
                                  10000));
    std::string received;
    for (auto& message : bDelegate.messages)
        received += message.bytes;
    EXPECT_EQ(received, total);
    flow->close();
    ASSERT_TRUE(rtmfpudp::runPair(a, b, [&] { return !bDelegate.recvClosed.empty(); }, 10000));
    release(flow);
    for (RecvFlow* incoming : bDelegate.incoming)
        release(incoming);
    bDelegate.incoming.clear();
}

}  // namespace
