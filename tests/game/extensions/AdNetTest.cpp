// The banner-ads wrapper over the recorder of its extension's requests (or
// its stand-in): its checks and their texts, the pixel sizes of its ad
// types by device, and the status events it turns into AdNet events.
#include <functional>

#include "platform/ios/app/CTUtilities.h"
#include "platform/ioskit/DeviceProfile.h"
#include "tests/game/extensions/GameExtensionTestSupport.h"
#include "vm/exec/CompiledCodeSupport.h"

namespace game_extension_testing {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kAdNet = "com.lanternplay.nativeextensions.AdNet";
constexpr const char* kAdNetAdType = "com.lanternplay.nativeextensions.AdNetAdType";
constexpr const char* kAdNetExtensionId = "com.lanternplay.extensions.AdNet";

// A device profile installed for the test's length.
class AdNetTest : public LibraryTest {
protected:
    void useDevice(const char* systemName, const char* machine, double width, double height) {
        m_profile.systemName = systemName;
        m_profile.machine = machine;
        m_profile.screenWidth = width;
        m_profile.screenHeight = height;
        m_profile.screenScale = 1;
        ioskit::installDeviceProfile(&m_profile);
        CTUtilities::resetForTesting();
    }
    void TearDown() override {
        ioskit::installDeviceProfile(nullptr);
        CTUtilities::resetForTesting();
        LibraryTest::TearDown();
    }

private:
    ioskit::DeviceProfile m_profile;
};

std::string messageOf(LibraryScene& scene, const std::function<void()>& work) {
    return raised(scene.core, work).message;
}

double number(LibraryScene& scene, TaggedValue object, const char* name) {
    return Nerith::aotToNumber(scene.property(object, name));
}

// AdNet events heard by a listener of the test block.
TaggedValue listenTo(LibraryScene& scene, const char* type) {
    ScriptInstance* listener = scene.construct("EventLog");
    scene.call(scene.definition(kAdNet), "addEventListener",
               {scene.string(type), scene.property(listener->toValue(), "hear")});
    return listener->toValue();
}

TEST_F(AdNetTest, InitRunsOnceAndEveryRequestBeforeItRaises) {
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kAdNetExtensionId, "RecorderInitializer");
        const TaggedValue adNet = scene.definition(kAdNet);
        EXPECT_NE(messageOf(scene, [&] { scene.call(adNet, "refreshAd"); })
                      .find("Call AdNet.init before AdNet.refreshAd."),
                  std::string::npos);
        scene.call(adNet, "init", {scene.string("pub-1"), scene.string("pub-2")});
        EXPECT_NE(messageOf(scene, [&] { scene.call(adNet, "init", {scene.string("pub-1")}); })
                      .find("AdNet Already Initialized."),
                  std::string::npos);
        // The default profile is a phone: the second identifier wins.
        EXPECT_EQ(probeCalls, (Strings{"ffiInit", "ffiInitAdNet pub-2"}));
        EXPECT_NE(messageOf(scene, [&] { scene.call(adNet, "setVisibility", {Nerith::kFalseValue}); })
                      .find("No active ad to set visibility on; showAd() first."),
                  std::string::npos);
    });
}

TEST_F(AdNetTest, ABadAlignmentRaisesItsArgumentErrorAfterTheBannerGoes) {
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kAdNetExtensionId, "RecorderInitializer");
        const TaggedValue adNet = scene.definition(kAdNet);
        scene.call(adNet, "init", {scene.string("pub")});
        recorderHasActiveAd = true;
        probeCalls.clear();
        const Raised error = raised(scene.core, [&] {
            scene.call(adNet, "showAd",
                       {scene.string("BANNER"), scene.string("CENTER"), scene.string("LEFT")});
        });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_NE(error.message.find("'LEFT' is not a valid verticalAlign: see AdNetAlignment."),
                  std::string::npos)
            << error.message;
        EXPECT_EQ(probeCalls,
                  (Strings{"ffiHasActiveAd", "ffiHasActiveAd", "ffiHasActiveAd", "ffiDestroyAd"}));
    });
}

TEST_F(AdNetTest, ABannerOnA640By1136PhoneIs640By100AndRidesOnLaterEvents) {
    useDevice("iPhone OS", "iPhone6,1", 640, 1136);
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kAdNetExtensionId, "RecorderInitializer");
        const TaggedValue adNet = scene.definition(kAdNet);
        scene.call(adNet, "init", {scene.string("pub")});
        const TaggedValue log = listenTo(scene, "RECEIVED_AD");
        scene.call(adNet, "showAd", {scene.string("BANNER"), scene.string("CENTER"), scene.string("BOTTOM")});
        EXPECT_EQ(probeCalls.back(), "ffiShowAd BANNER,CENTER,BOTTOM,?,0,0");
        scene.sendStatus("RECEIVED_AD", "2");
        const TaggedValue event = scene.property(log, "last");
        ASSERT_TRUE(Nerith::isObjectValue(event));
        EXPECT_EQ(scene.property(event, "isInterstitial"), Nerith::kTrueValue);
        const TaggedValue rect = scene.property(event, "dimensions");
        EXPECT_EQ(number(scene, rect, "width"), 640);
        EXPECT_EQ(number(scene, rect, "height"), 100);
        EXPECT_EQ(number(scene, rect, "x"), 0);
        EXPECT_EQ(number(scene, rect, "y"), 0);
    });
}

// Off iOS the multiplier is the screen's dots per inch over 160.
TEST_F(AdNetTest, OffIOSThePixelSizeFollowsTheScreensDotsPerInch) {
    useDevice("Android", "Pixel", 480, 800);
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        const TaggedValue rect =
            scene.call(scene.definition(kAdNetAdType), "getPixelSize", {scene.string("IAB_MRECT")});
        const double dpi = number(scene, scene.definition("zarvo.system.Capabilities"), "screenDPI");
        EXPECT_EQ(number(scene, rect, "width"), 300 * (dpi / 160));
        EXPECT_EQ(number(scene, rect, "height"), 250 * (dpi / 160));
        const Raised error = raised(scene.core, [&] {
            scene.call(scene.definition(kAdNetAdType), "getPixelSize", {scene.string("X")});
        });
        EXPECT_NE(error.message.find("'X' is not a valid member of AdNetAdType."), std::string::npos);
    });
}

TEST_F(AdNetTest, AFailureLevelGivesItsMessageAndKindOnlyWithTheSeparator) {
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kAdNetExtensionId, "RecorderInitializer");
        scene.call(scene.definition(kAdNet), "init", {scene.string("pub")});
        const TaggedValue log = listenTo(scene, "FAILED_TO_RECEIVE_AD");
        const struct {
            const char* level;
            const char* text;
            bool interstitial;
        } cases[] = {{"2[[SeP]]no fill", "no fill", true}, {"no separator", "null", false}};
        for (const auto& c : cases) {
            scene.sendStatus("FAILED_TO_RECEIVE_AD", c.level);
            const TaggedValue event = scene.property(log, "last");
            ASSERT_TRUE(Nerith::isObjectValue(event)) << c.level;
            EXPECT_EQ(text(scene.core.valueToString(scene.property(event, "text"))), c.text) << c.level;
            EXPECT_EQ(scene.property(event, "isInterstitial") == Nerith::kTrueValue, c.interstitial)
                << c.level;
        }
    });
}

// The stand-in has no fill for interstitials: its failure arrives as an
// interstitial's AdNetErrorEvent.
TEST_F(AdNetTest, TheStandInsInterstitialFailsWithNoFill) {
    withLibrary(adNetLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kAdNetExtensionId, "AdNetExtInitializer");
        const TaggedValue adNet = scene.definition(kAdNet);
        scene.call(adNet, "init", {scene.string("pub")});
        const TaggedValue log = listenTo(scene, "FAILED_TO_RECEIVE_AD");
        scene.call(adNet, "showInterstitial");
        scene.drain();
        const TaggedValue event = scene.property(log, "last");
        ASSERT_TRUE(Nerith::isObjectValue(event));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(event, "text"))), "no fill");
        EXPECT_EQ(scene.property(event, "isInterstitial"), Nerith::kTrueValue);
    });
}

}  // namespace
}  // namespace game_extension_testing
