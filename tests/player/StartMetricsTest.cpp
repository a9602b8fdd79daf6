// The metrics the start of frame timing sends to an active telemetry
// stream: the root movie's name, its frame period in microseconds, its
// script version, stage size, the content version and the application's
// display name; none while off.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "diagnostics/Telemetry.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using StartMetricsTest = PlayerTest;

const Telemetry::Metric* findStartMetric(const std::vector<Telemetry::Metric>& metrics,
                                         const std::string& name) {
    for (const Telemetry::Metric& metric : metrics) {
        if (name == metric.name)
            return &metric;
    }
    return nullptr;
}

TEST_F(StartMetricsTest, TheStartSendsTheRootMoviesMetricsInOrder) {
    const struct {
        const char* url;
        double periodMs;
        const char* name;
        int64_t rate;
    } cases[] = {
        {"http://www.example.invalid/games/tiles.swf", 41.666, "tiles.swf", 41666},
        {"http://www.example.invalid/games/", 1000.0 / 24, "", 41667},
        {"tiles.swf", 1000.0 / 60, "Unknown", 16667},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            root->setUrl(c.url);
            root->setFrameRate(1000.0 / c.periodMs);
            player.setContentReady(true);
            player.telemetry()->setActive(true);
            player.startFrameTiming();
            const std::vector<Telemetry::Metric> metrics = player.telemetry()->metrics();
            std::vector<std::string> names;
            for (const Telemetry::Metric& metric : metrics)
                names.push_back(metric.name);
            EXPECT_EQ(names, (std::vector<std::string>{".swf.start", ".swf.name", ".swf.rate", ".swf.vm",
                                                       ".swf.width", ".swf.height", ".swf.playerversion",
                                                       ".swf.displayname"}));
            ASSERT_NE(findStartMetric(metrics, ".swf.name"), nullptr);
            EXPECT_EQ(findStartMetric(metrics, ".swf.name")->text, c.name) << c.url;
            EXPECT_EQ(findStartMetric(metrics, ".swf.rate")->number, c.rate) << c.periodMs;
            EXPECT_EQ(findStartMetric(metrics, ".swf.rate")->kind, Telemetry::MetricKind::kUnsigned);
            EXPECT_EQ(findStartMetric(metrics, ".swf.width")->number, 0)
                << "no header read: the size is unknown";
            EXPECT_EQ(findStartMetric(metrics, ".swf.playerversion")->number, player.getContentVersion());
            EXPECT_EQ(findStartMetric(metrics, ".swf.displayname")->text, "") << "no application object";
        }));
    }
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.setContentReady(true);
        player.startFrameTiming();
        EXPECT_TRUE(player.telemetry()->metrics().empty()) << "nothing while telemetry is off";
    }));
}

}  // namespace
}  // namespace player_testing
