// The four stand-in extensions through their contexts, as their script
// libraries call them: what each answers and which status events follow.
#include "tests/extensions/ExtensionTestSupport.h"

namespace extension_testing {
namespace {

using Strings = std::vector<std::string>;
using StandInsTest = ExtensionTest;

struct StandIn {
    ExtensionScene& scene;
    ScriptInstance* context;
    ScriptInstance* log;

    StandIn(ExtensionScene& scene, const char* id, const char* initializer) : scene(scene) {
        scene.registerExtension(id, initializer);
        context = scene.create(id);
        log = scene.listen(context);
    }
    TaggedValue call(const char* name, std::initializer_list<TaggedValue> args = {}) {
        return scene.call(context, name, args);
    }
    Strings statuses() {
        scene.drain();
        return scene.entries(log);
    }
};

TEST_F(StandInsTest, GameServiceSignsInReportsScoresAndFailsLoads) {
    withExtensions([&](ExtensionScene& scene) {
        StandIn service(scene, "com.courtside.nativeExtensions.GameService", "GameServiceExtInitializer");
        EXPECT_EQ(service.call("GC_isSupported"), Nerith::kTrueValue);
        EXPECT_EQ(service.call("GC_getLocalPlayer"), Nerith::kNullObjectValue);  // not signed in yet
        service.call("GC_authenticateLocalPlayer");
        service.call("GC_reportScore", {scene.string("Vantorel"), scene.core.intToValue(2048)});
        service.call("GC_showStandardLeaderboard");
        service.call("GC_getLeaderboard", {scene.string("Vantorel")});
        EXPECT_EQ(service.call("GC_getStoredLeaderboard", {scene.string("")}), Nerith::kNullObjectValue);
        EXPECT_EQ(service.statuses(),
                  (Strings{"status /LocalPlayerAuthenticated", "status /ScoreReported",
                           "status /GameServiceViewRemoved", "status /LoadLeaderboardFailed"}));
    });
}

TEST_F(StandInsTest, AdNetShowsBannersAndHasNoInterstitials) {
    withExtensions([&](ExtensionScene& scene) {
        StandIn adNet(scene, "com.lanternplay.extensions.AdNet", "AdNetExtInitializer");
        adNet.call("ffiInit");
        adNet.call("ffiInitAdNet", {scene.string("publisher")});
        EXPECT_EQ(adNet.call("ffiHasActiveAd"), Nerith::kFalseValue);
        adNet.call("ffiShowAd",
                   {scene.string("BANNER"), scene.string("CENTER"), scene.string("BOTTOM"),
                    Nerith::kNullObjectValue, scene.core.intToValue(0), scene.core.intToValue(0)});
        EXPECT_EQ(adNet.call("ffiHasActiveAd"), Nerith::kTrueValue);
        adNet.call("ffiDestroyAd");
        EXPECT_EQ(adNet.call("ffiHasActiveAd"), Nerith::kFalseValue);
        adNet.call("ffiShowInterstitial", {scene.string("publisher"), Nerith::kNullObjectValue});
        EXPECT_EQ(adNet.statuses(), Strings{"status FAILED_TO_RECEIVE_AD/2[[SeP]]no fill"});
    });
}

TEST_F(StandInsTest, PromoboardCachesNothingAndFailsItsInterstitials) {
    withExtensions([&](ExtensionScene& scene) {
        StandIn promoboard(scene, "com.promoboard.plugin.qor", "PromoboardExtInitializer");
        promoboard.call("init", {scene.string("app"), scene.string("signature")});
        EXPECT_EQ(promoboard.call("hasCachedInterstitial", {scene.string("default")}), Nerith::kFalseValue);
        EXPECT_EQ(promoboard.call("hasCachedMoreApps"), Nerith::kFalseValue);
        promoboard.call("showInterstitial", {scene.string("default")});
        EXPECT_EQ(promoboard.statuses(), Strings{"status didFailToLoadInterstitial/default"});
    });
}

TEST_F(StandInsTest, RatePromptIsNeverDueAndHasNoAmazonStore) {
    withExtensions([&](ExtensionScene& scene) {
        StandIn rating(scene, "com.lanternplay.extensions.RatePrompt", "RatePromptExtInitializer");
        const TaggedValue text = scene.string("text");
        const TaggedValue count = scene.core.intToValue(3);
        rating.call("ffiInitRatePrompt",
                    {text, text, text, text, text, count, count, count, count, scene.string("513760288")});
        EXPECT_EQ(rating.call("ffiOnLaunch"), Nerith::kFalseValue);
        EXPECT_EQ(rating.call("ffiIncrementEventCount"), Nerith::kFalseValue);
        EXPECT_EQ(scene.raisedByCall(rating.context, "ffiUseAmazonRateURL").id, 3500);
        EXPECT_EQ(rating.statuses(), Strings{});
    });
}

}  // namespace
}  // namespace extension_testing
