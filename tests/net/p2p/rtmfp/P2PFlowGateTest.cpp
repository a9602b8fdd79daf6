// The flow gate: flows announced under one tag start together.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/P2PFlowGate.h"
#include "net/p2p/rtmfp/RtmfpSession.h"

namespace {

struct GateFlows {
    GateFlows() : network(41) {
        a = network.add();
        session = a->instance->createSession();
        for (uint64_t id = 1; id <= 4; ++id) {
            auto* flow = new RecvFlow(a->instance, session, id, nullptr);
            flow->setListener(&a->delegate);
            flow->accept(65536, nullptr, id == 4 ? RecvFlow::kUnordered : RecvFlow::kOrdered);
            flows.push_back(flow);
        }
    }
    ~GateFlows() {
        for (RecvFlow* flow : flows) {
            flow->onSessionClosed();
            release(flow);
        }
        a->instance->removeSession(session->id());
    }
    rtmfptest::TestNetwork network;
    rtmfptest::Endpoint* a;
    RtmfpSession* session;
    std::vector<RecvFlow*> flows;
};

TEST(P2PFlowGateTest, TheLastAnnouncedFlowReleasesAll) {
    GateFlows set;
    auto* gate = new P2PFlowGate;
    EXPECT_TRUE(gate->arrive(set.flows[0], 9, 3));
    EXPECT_TRUE(gate->arrive(set.flows[1], 9, 3));
    EXPECT_EQ(set.flows[0]->deliveryMode(), RecvFlow::kPaused);
    EXPECT_EQ(set.flows[1]->deliveryMode(), RecvFlow::kPaused);
    // A flow that delivers as received counts and is never held.
    EXPECT_TRUE(gate->arrive(set.flows[3], 9, 3));
    EXPECT_EQ(set.flows[3]->deliveryMode(), RecvFlow::kUnordered);
    EXPECT_EQ(set.flows[0]->deliveryMode(), RecvFlow::kOrdered);
    EXPECT_EQ(set.flows[1]->deliveryMode(), RecvFlow::kOrdered);
    EXPECT_EQ(gate->waiting(9), 0u);
    // The tag is free again; counts 1 and 0 release at once.
    for (int32_t count : {1, 0}) {
        EXPECT_TRUE(gate->arrive(set.flows[2], 9, count));
        EXPECT_EQ(set.flows[2]->deliveryMode(), RecvFlow::kOrdered);
    }
    // A gate destroyed half full gives its held flows back.
    EXPECT_TRUE(gate->arrive(set.flows[0], 10, 2));
    EXPECT_EQ(set.flows[0]->deliveryMode(), RecvFlow::kPaused);
    release(gate);
    EXPECT_EQ(set.flows[0]->deliveryMode(), RecvFlow::kOrdered);
}

}  // namespace
