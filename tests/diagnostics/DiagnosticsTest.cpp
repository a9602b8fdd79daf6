#include <gtest/gtest.h>

#include "diagnostics/Sampler.h"
#include "diagnostics/Telemetry.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

struct VirtualTime {
    VirtualTime() { previous = ioskit::installClock(&clock); }
    ~VirtualTime() { ioskit::installClock(previous); }
    ioskit::VirtualClock clock{5000};
    ioskit::Clock* previous;
};

TEST(TelemetryTest, SpansAreTimedAndKeepTheirValuesOnlyWhileActive) {
    VirtualTime time;
    Telemetry telemetry;
    { TelemetrySpan off(&telemetry, ".rend.paintbits"); }
    { TelemetrySpan off(&telemetry, ".network.loader.receive", "3"); }
    EXPECT_TRUE(telemetry.spans().empty());
    telemetry.setActive(true);
    {
        TelemetrySpan span(&telemetry, ".rend.paintbits");
        time.clock.advanceMicroseconds(250);
    }
    { TelemetrySpan none(nullptr, ".rend.paintbits"); }
    { TelemetrySpan valued(&telemetry, ".network.loader.receive", "3"); }
    std::vector<Telemetry::Span> spans = telemetry.spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_STREQ(spans[0].name, ".rend.paintbits");
    EXPECT_EQ(spans[0].startMicroseconds, 5000u);
    EXPECT_EQ(spans[0].endMicroseconds, 5250u);
    EXPECT_EQ(spans[0].value, "");
    EXPECT_STREQ(spans[1].name, ".network.loader.receive");
    EXPECT_EQ(spans[1].value, "3") << "a span keeps the value it is about";
}

TEST(TelemetryTest, CachedMetricsAreWrittenOnlyWhenThePairChanges) {
    Telemetry telemetry;
    telemetry.setActive(true);
    telemetry.sendCachedMetric(21, ".3d.resource.count.texture", 3, 0);
    telemetry.sendCachedMetric(21, ".3d.resource.count.texture", 3, 0);
    telemetry.sendCachedMetric(30, ".3d.resource.mem.texture", 3, 0);
    telemetry.sendCachedMetric(21, ".3d.resource.count.texture", 3, 1);
    const std::vector<Telemetry::Metric> metrics = telemetry.metrics();
    ASSERT_EQ(metrics.size(), 3u);
    EXPECT_EQ(metrics[0].kind, Telemetry::MetricKind::kPair);
    EXPECT_STREQ(metrics[1].name, ".3d.resource.mem.texture");
    EXPECT_EQ(metrics[2].second, 1);
}

TEST(SamplerTest, EachElapsedMillisecondSamplesTheStackOfPseudoEntries) {
    VirtualTime time;
    Sampler sampler;
    { SamplerPseudoFrame inactive(&sampler, "[render]"); }
    sampler.setActive(true);
    Sampler::PseudoName render;
    {
        SamplerPseudoFrame frame(&sampler, "[render]");
        render = sampler.pseudoMethodName("[render]");
        time.clock.advanceMicroseconds(2500);
        sampler.sampleIfDue();
        sampler.sampleIfDue();  // nothing more is due
    }
    time.clock.advanceMicroseconds(500);
    sampler.sampleIfDue();
    ASSERT_EQ(sampler.samples().size(), 3u);
    EXPECT_EQ(sampler.nameOf(render), "[render]");
    EXPECT_EQ(sampler.samples()[0].stack, std::vector<Sampler::PseudoName>{render});
    EXPECT_EQ(sampler.samples()[1].timeMicroseconds, 7000u);
    EXPECT_TRUE(sampler.samples()[2].stack.empty());
}

}  // namespace
