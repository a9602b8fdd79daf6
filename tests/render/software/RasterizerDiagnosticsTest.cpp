#include <gtest/gtest.h>

#include "diagnostics/Sampler.h"
#include "diagnostics/Telemetry.h"
#include "platform/ioskit/Clock.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// Time that moves a millisecond at every read, so that a sample is due
// whenever the paint lets the sampler look.
class TickingClock final : public ioskit::Clock {
public:
    uint64_t monotonicMicroseconds() const override { return m_now += 1000; }
    double utcMilliseconds() const override { return 0; }
    void sleepUntil(uint64_t) override {}
    bool waitUntil(ioskit::TimedCondition&, uint64_t) override { return true; }

private:
    mutable uint64_t m_now = 0;
};

struct ReportedPaint {
    ReportedPaint() {
        previous = ioskit::installClock(&clock);
        fill.setSolid(nullptr, 10, 20, 30, 255);
        edges.addRect(4, 60, 4, 60, &fill, kRuleEvenOdd);
    }
    ~ReportedPaint() { ioskit::installClock(previous); }

    void paint() {
        PixelCanvas canvas(20, 20, kCanvasFormat8888);
        renderScene(host, canvas, {{edges.head(), &fill}}, {.aa = 4});
    }

    TickingClock clock;
    ioskit::Clock* previous;
    RenderHost host;
    RColor fill;
    EdgeList edges;
    Telemetry telemetry;
    Sampler sampler;
};

TEST(RasterizerDiagnosticsTest, ThePaintPassIsOneTelemetrySpanWhenTelemetryIsOn) {
    ReportedPaint p;
    p.host.setDiagnostics(&p.telemetry, &p.sampler);
    p.paint();
    EXPECT_TRUE(p.telemetry.spans().empty());
    EXPECT_TRUE(p.sampler.samples().empty());

    p.telemetry.setActive(true);
    p.paint();
    p.paint();
    std::vector<Telemetry::Span> spans = p.telemetry.spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_STREQ(spans[0].name, ".rend.paintbits");
}

TEST(RasterizerDiagnosticsTest, RowsArePaintedUnderTheRenderEntry) {
    ReportedPaint p;
    p.host.setDiagnostics(nullptr, &p.sampler);
    p.sampler.setActive(true);
    p.paint();
    // The sample due on entry belongs to what ran before; every sample the
    // rows take is of "[render]".
    const std::vector<Sampler::Sample>& samples = p.sampler.samples();
    ASSERT_GE(samples.size(), 3u);
    EXPECT_TRUE(samples[0].stack.empty());
    for (size_t i = 1; i < samples.size(); i++) {
        ASSERT_EQ(samples[i].stack.size(), 1u);
        EXPECT_EQ(p.sampler.nameOf(samples[i].stack[0]), "[render]");
    }
}

}  // namespace
