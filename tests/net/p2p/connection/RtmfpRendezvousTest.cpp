// Two endpoints meet through the test rendezvous server on 127.0.0.1: the
// first connects to the server by its URI; the second opens a flow to the
// first's peer ID knowing only the server's address, the server redirects
// its hello to the first's address, and the session opens between the two
// directly. Both ends agree on who the other is and on the session's nonces.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"

namespace {

// Accepts every flow and keeps the texts that arrive, with the last flow.
class MeetingListener final : public FlowListener {
public:
    void onIncomingFlow(RecvFlow* flow) override {
        if (flow->accept(1 << 20, this, RecvFlow::kOrdered))
            last = flow;
    }
    void onMessage(RecvFlow*, void*, const uint8_t* data, uint32_t length, uint64_t, uint32_t) override {
        heard.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void onRecvFlowClosed(RecvFlow* flow, void*, int) override {
        if (flow == last)
            last = nullptr;
    }
    std::vector<std::string> heard;
    RecvFlow* last = nullptr;
};

std::string peerIdOf(const Flow* flow) {
    std::string text;
    if (P2PCertificate* far = flow->getPeerIdentity()) {
        P2PEndpointDiscriminator named;
        if (named.setFromCertificate(far) && named.peerID() != nullptr)
            text = named.peerID();
        release(far);
    }
    return text;
}

std::string nonceOf(const Flow* flow, bool near) {
    uint8_t bytes[32];
    const uint32_t length =
        near ? flow->getNearNonce(bytes, sizeof bytes) : flow->getFarNonce(bytes, sizeof bytes);
    return std::string(reinterpret_cast<const char*>(bytes), std::min<uint32_t>(length, sizeof bytes));
}

// Both endpoints' passes until `done` or ten seconds.
template <typename Done>
bool runBoth(rtmfpudp::UdpEndpoint& a, rtmfpudp::UdpEndpoint& b, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        a.service();
        b.service();
        if (done())
            return true;
        a.wait(1);
        b.wait(1);
    }
    return false;
}

TEST(RtmfpRendezvousTest, APeerKnownToTheServerIsReachedThroughItsRedirect) {
    rtmfptest::RtmfpTestServer server;
    MeetingListener firstHears;
    MeetingListener secondHears;
    rtmfpudp::UdpEndpoint first(&firstHears);
    rtmfpudp::UdpEndpoint second(&secondHears);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    const RtmfpAddress serverAddress = RtmfpAddress::fromBytes(loopback, 4, server.port());

    P2PEndpointDiscriminator byUri;
    const std::string uri = server.uri();
    ASSERT_TRUE(byUri.setAncillaryData(reinterpret_cast<const uint8_t*>(uri.data()), uint32_t(uri.size())));
    uint8_t* name = nullptr;
    uint32_t nameLength = 0;
    ASSERT_TRUE(first.crypto.serializeDiscriminator(&byUri, &name, &nameLength));
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, 0);
    SendFlow* toServer = first.instance->openFlowTo(name, nameLength, &metadata);
    p2pFree(name);
    ASSERT_NE(toServer, nullptr);
    toServer->addCandidateAddresses({serverAddress}, 0, 0);
    ASSERT_TRUE(runBoth(first, second, [&] { return toServer->session() && toServer->session()->isOpen(); }));
    // The server learns of the flow, and so of the peer, from its first data.
    ASSERT_TRUE(toServer->write("\x14\0\0\0\0", 5));
    ASSERT_TRUE(runBoth(first, second, [&] { return server.firstClientPeerId() == first.crypto.peerID(); }));
    EXPECT_EQ(peerIdOf(toServer), server.peerId());

    const std::string firstName = first.discriminator();
    metadata.initStreamMetadata(0, 5);
    SendFlow* toFirst = second.instance->openFlowTo(reinterpret_cast<const uint8_t*>(firstName.data()),
                                                    uint32_t(firstName.size()), &metadata);
    ASSERT_NE(toFirst, nullptr);
    toFirst->addCandidateAddresses({serverAddress}, 0, 0);
    ASSERT_TRUE(runBoth(first, second, [&] { return toFirst->session() && toFirst->session()->isOpen(); }));
    ASSERT_TRUE(toFirst->write("hello", 5));
    ASSERT_TRUE(
        runBoth(first, second, [&] { return !firstHears.heard.empty() && firstHears.last != nullptr; }));
    EXPECT_EQ(firstHears.heard, std::vector<std::string>{"hello"});
    EXPECT_EQ(server.redirectCount(), 1);
    EXPECT_EQ(toFirst->session()->farAddress(), first.address()) << "the session runs between the two";
    EXPECT_EQ(peerIdOf(toFirst), first.crypto.peerID());
    EXPECT_EQ(peerIdOf(firstHears.last), second.crypto.peerID());
    EXPECT_FALSE(nonceOf(toFirst, true).empty());
    EXPECT_EQ(nonceOf(toFirst, true), nonceOf(firstHears.last, false));
    EXPECT_EQ(nonceOf(toFirst, false), nonceOf(firstHears.last, true));
    release(toFirst);
    release(toServer);
}

}  // namespace
