// Round-trip timing, the congestion window, the rate meter and a flow's
// delivery ratio as plain arithmetic.
#include <gtest/gtest.h>

#include "RtmfpTestNetwork.h"
#include "net/p2p/rtmfp/RateMeter.h"
#include "net/p2p/rtmfp/SessionTiming.h"

namespace {

TEST(SessionTimingTest, RoundTripSamplesAndBackOff) {
    SessionTiming timing;
    timing.sample(100);
    EXPECT_EQ(timing.srtt, 100u);
    EXPECT_EQ(timing.rttVar, 50u);
    EXPECT_EQ(timing.rawRto, 501u);
    EXPECT_EQ(timing.rto, 501u);
    timing.timeout(true);
    EXPECT_EQ(timing.rto, 709u);
    EXPECT_EQ(timing.cwnd, 1024u);
    timing.timeout(false);
    EXPECT_EQ(timing.rto, 1003u);
    EXPECT_EQ(timing.cwnd, 3072u);
    for (int i = 0; i < 20; ++i)
        timing.timeout(true);
    EXPECT_EQ(timing.rto, 10000u);

    SessionTiming zero;
    zero.srtt = 1;
    zero.measured = true;
    zero.sample(0);
    EXPECT_EQ(zero.rto, 250u);
}

TEST(SessionTimingTest, LossSetsTheThreshold) {
    struct Case {
        uint32_t flight;
        bool tcSending;
        bool quiet;
        uint32_t expected;
    };
    const Case cases[] = {
        {40000, false, true, 20000},
        {2000, false, true, 3072},
        {80000, false, true, 70000},  // a large quiet flight keeps 7/8
        {80000, false, false, 40000},
        {40000, true, false, 35000},
    };
    for (const Case& c : cases) {
        SessionTiming timing;
        timing.onLoss(c.flight, c.tcSending, c.quiet);
        EXPECT_EQ(timing.ssthresh, c.expected) << c.flight;
        EXPECT_EQ(timing.cwnd, c.expected) << c.flight;
    }
}

TEST(SessionTimingTest, WindowGrowsWhenItWasTheLimit) {
    SessionTiming slowStart;
    slowStart.onAck(3072, 1072, false, true);
    EXPECT_EQ(slowStart.cwnd, 3072u + 1500u);  // the increase is capped
    SessionTiming notLimited;
    notLimited.cwnd = 20000;
    notLimited.onAck(1000, 0, false, false);
    EXPECT_EQ(notLimited.cwnd, 19999u);
    SessionTiming avoidance;
    avoidance.cwnd = 32000;
    avoidance.ssthresh = 16000;
    avoidance.onAck(32000, 28000, false, true);
    EXPECT_EQ(avoidance.cwnd, 32000u + 48u * 2);  // steps of 2000
}

TEST(RateMeterTest, WindowsBlendAndFade) {
    RateMeter meter(0);
    EXPECT_EQ(meter.rate(0), 0.0);
    meter.add(5000, 0);
    EXPECT_DOUBLE_EQ(meter.rate(0), 5000.0 / 1 * 1000 / 5000);  // elapsed 0 counts as 1
    // 1.5 windows on: half of the window's average.
    EXPECT_DOUBLE_EQ(meter.rate(7500), 0.5 * (5000.0 / 5000 * 1000));
    EXPECT_EQ(meter.rate(10001), 0.0);
    meter.add(100, 20000);
    EXPECT_EQ(meter.windowStart(), 20000u);
    EXPECT_DOUBLE_EQ(meter.rate(25000), 100.0 / 5000 * 1000);
    meter.setWindow(0);
    EXPECT_EQ(meter.window(), 1u);
}

TEST(FlowStatisticsTest, DeliveryRatio) {
    rtmfptest::TestNetwork network(3);
    rtmfptest::Endpoint* a = network.add();
    rtmfptest::Endpoint* b = network.add();
    SendFlow* flow = a->openFlowTo(b);
    const uint32_t now = network.now;
    EXPECT_EQ(flow->getSmoothedRtt(), 0u);
    EXPECT_EQ(flow->getRetransmitTimeout(), 0u);
    EXPECT_EQ(flow->getNearNonce(nullptr, 0), 0u);
    flow->recordDelivery(100, 1, 0, now + 2500);
    EXPECT_DOUBLE_EQ(flow->deliveryRatioAt(now + 2500), 1.0);
    flow->recordDelivery(0, 0, 3, now + 2500);
    // Half the window has passed: half the old ratio, half the current.
    EXPECT_DOUBLE_EQ(flow->deliveryRatioAt(now + 2500), 0.5 * 1.0 + 0.5 * 0.25);
    EXPECT_DOUBLE_EQ(flow->deliveryRatioAt(now + 20000), flow->defaultDeliveryRatio());
    release(flow);
}

}  // namespace
