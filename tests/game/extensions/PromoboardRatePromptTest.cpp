// The interstitial-ads and rating-prompt wrappers over the recorder of
// their extensions' requests (or their stand-ins): the singletons and their
// errors, the requests by platform, and the status events they turn into
// events of their own.
#include "tests/game/extensions/GameExtensionTestSupport.h"

namespace game_extension_testing {
namespace {

using Strings = std::vector<std::string>;
using PromoboardTest = LibraryTest;
using RatePromptTest = LibraryTest;

constexpr const char* kPromoboard = "com.promoboard.plugin.qor.Promoboard";
constexpr const char* kPromoboardId = "com.promoboard.plugin.qor";
constexpr const char* kRatePrompt = "com.lanternplay.nativeextensions.RatePrompt";
constexpr const char* kRatePromptId = "com.lanternplay.extensions.RatePrompt";

std::string textOf(LibraryScene& scene, TaggedValue value) {
    return text(scene.core.valueToString(value));
}

// The application object the wrappers reach, as the runtime makes it.
void makeApplication(LibraryScene& scene) {
    scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, false);
}

// The last event a listener of `type` on `target` heard.
TaggedValue listen(LibraryScene& scene, TaggedValue target, const char* type) {
    ScriptInstance* log = scene.construct("EventLog");
    scene.call(log, "listenTo", {target, scene.string(type)});
    return log->toValue();
}

TEST_F(PromoboardTest, KnownCodesBecomeEventsWithTheirLocationOthersNothing) {
    withLibrary(promoboardLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kPromoboardId, "RecorderInitializer");
        const TaggedValue promoboard = scene.call(scene.definition(kPromoboard), "getInstance");
        const TaggedValue dismissed = listen(scene, promoboard, "didDismissInterstitial");
        const TaggedValue otherCase = listen(scene, promoboard, "DidDismissInterstitial");
        scene.sendStatus("DidDismissInterstitial", "default");
        EXPECT_EQ(scene.property(otherCase, "last"), Nerith::kUndefinedValue);
        scene.sendStatus("didDismissInterstitial", "default");
        const TaggedValue event = scene.property(dismissed, "last");
        ASSERT_TRUE(Nerith::isObjectValue(event));
        EXPECT_EQ(textOf(scene, scene.property(event, "type")), "didDismissInterstitial");
        EXPECT_EQ(textOf(scene, scene.property(event, "location")), "default");
    });
}

// The default profile is an iOS phone: init reaches the extension,
// activation only writes its trace line.
TEST_F(PromoboardTest, OnIOSInitCallsTheExtensionAndQueriesAskForTheDefaultLocation) {
    withLibrary(promoboardLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kPromoboardId, "RecorderInitializer");
        const TaggedValue promoboard = scene.call(scene.definition(kPromoboard), "getInstance");
        EXPECT_EQ(scene.call(scene.definition(kPromoboard), "getInstance"), promoboard);
        scene.call(promoboard, "init", {scene.string("app"), scene.string("signature")});
        EXPECT_EQ(scene.call(promoboard, "hasCachedInterstitial"), Nerith::kFalseValue);
        EXPECT_EQ(probeCalls, (Strings{"init app,signature", "hasCachedInterstitial default"}));
        EXPECT_EQ(scene.player.traceLog,
                  (Strings{"Promoboard constructor() ", "Promoboard constructor registering event listeners!",
                           "Promoboard onActivate()"}));
    });
}

TEST_F(PromoboardTest, WithoutTheExtensionGetInstanceRaisesEveryTime) {
    withLibrary(promoboardLibrary(), [](LibraryScene& scene) {
        for (int attempt = 0; attempt < 2; attempt++) {
            const Raised error =
                raised(scene.core, [&] { scene.call(scene.definition(kPromoboard), "getInstance"); });
            EXPECT_NE(error.message.find(
                          "Promoboard extension unable to be created -- Promoboard is only supported "
                          "on iOS and Android platforms."),
                      std::string::npos)
                << error.message;
        }
    });
}

TEST_F(PromoboardTest, TheStandInsInterstitialFailsForItsLocation) {
    withLibrary(promoboardLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kPromoboardId, "PromoboardExtInitializer");
        const TaggedValue promoboard = scene.call(scene.definition(kPromoboard), "getInstance");
        const TaggedValue failed = listen(scene, promoboard, "didFailToLoadInterstitial");
        scene.call(promoboard, "showInterstitial");
        scene.drain();
        const TaggedValue event = scene.property(failed, "last");
        ASSERT_TRUE(Nerith::isObjectValue(event));
        EXPECT_EQ(textOf(scene, scene.property(event, "location")), "default");
    });
}

TEST_F(RatePromptTest, CreateOnceTheGetterAfterItAndTheApplicationsIdForAnEmptyStoreId) {
    withLibrary(ratePromptLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kRatePromptId, "RecorderInitializer");
        scene.core.setApplicationId(scene.core.internCString("com.tilerunner.test"));
        const TaggedValue cls = scene.definition(kRatePrompt);
        const Raised early = raised(scene.core, [&] { scene.property(cls, "ratePrompt"); });
        EXPECT_NE(early.message.find("RatePrompt not initialized; call RatePrompt.create() first."),
                  std::string::npos)
            << early.message;
        const TaggedValue prompt =
            scene.call(cls, "create", {scene.string(""), scene.string("Rate"), scene.string("Like it?")});
        EXPECT_EQ(probeCalls, Strings{"ffiInitRatePrompt Rate,Like it?,Rate Now,Not now,Don't ask "
                                      "again,3,0,0,1,com.tilerunner.test"});
        const Raised again = raised(scene.core, [&] {
            scene.call(cls, "create", {scene.string("id"), scene.string("t"), scene.string("m")});
        });
        EXPECT_NE(
            again.message.find("RatePrompt already initiated; use RatePrompt.ratePrompt to get instance."),
            std::string::npos)
            << again.message;
        EXPECT_EQ(scene.property(cls, "ratePrompt"), prompt);
        const Raised direct = raised(scene.core, [&] {
            scene.construct(kRatePrompt, {scene.string("id"), scene.string("t"), scene.string("m")});
        });
        EXPECT_NE(direct.message.find("Use RatePrompt.create() instead of 'new RatePrompt()'."),
                  std::string::npos);
    });
}

TEST_F(RatePromptTest, StatusCodesReachListenersAsRatePromptEvents) {
    withLibrary(ratePromptLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kRatePromptId, "RecorderInitializer");
        const TaggedValue prompt = scene.call(scene.definition(kRatePrompt), "create",
                                              {scene.string("id"), scene.string("t"), scene.string("m")});
        const TaggedValue later = listen(scene, prompt, "LATER_SELECTED");
        scene.sendStatus("LATER_SELECTED", "");
        const TaggedValue event = scene.property(later, "last");
        ASSERT_TRUE(Nerith::isObjectValue(event));
        EXPECT_EQ(textOf(scene, scene.call(event, "toString")),
                  "[RatePromptEvent type=\"LATER_SELECTED\" bubbles=false cancelable=false eventPhase=2]");
    });
}

// The stand-in never finds the prompt due.
TEST_F(RatePromptTest, TheStandInIsNeverDue) {
    withLibrary(ratePromptLibrary(), [](LibraryScene& scene) {
        makeApplication(scene);
        scene.registerExtension(kRatePromptId, "RatePromptExtInitializer");
        const TaggedValue prompt = scene.call(scene.definition(kRatePrompt), "create",
                                              {scene.string("id"), scene.string("t"), scene.string("m")});
        EXPECT_EQ(scene.call(prompt, "onLaunch"), Nerith::kFalseValue);
        EXPECT_EQ(scene.call(prompt, "incrementEventCount"), Nerith::kFalseValue);
    });
}

// The library's root sprite hands its RSL domains to Security: from
// application content allowDomain refuses them, so reaching it raises its
// SecurityError (and no name is missing on the way).
TEST_F(RatePromptTest, TheRootSpritesRslDomainsReachSecurity) {
    withLibrary(ratePromptLibrary(), [](LibraryScene& scene) {
        ScriptInstance* root = scene.construct(
            "_ad6dfab3ae5bf9f9889f86eb5a198e7c09e335676d7a9dcbdf1f307de98fdd3a_zarvo_display_Sprite");
        for (const char* method : {"allowDomainInRSL", "allowInsecureDomainInRSL"}) {
            const Raised error = raised(scene.core, [&] { scene.call(root, method, {scene.string("example.com")}); });
            EXPECT_EQ(error.name, "SecurityError") << method << ": " << error.message;
            EXPECT_EQ(error.id, 3207) << method;
        }
    });
}

}  // namespace
}  // namespace game_extension_testing
