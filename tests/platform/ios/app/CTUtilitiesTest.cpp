#include <gtest/gtest.h>

#include "AppBundleFixture.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

class CTUtilitiesTest : public AppBundleFixture {};

TEST_F(CTUtilitiesTest, TheDisplayModeAndTheExcludedDevicesDecideTheResolution) {
    struct Case {
        const char* displayMode;
        const char* excluded;  // null: none
        float screenScale;
        bool highResolution;
        float scale;
    };
    const Case cases[] = {
        {"high", nullptr, 2, true, 2},
        {"standard", nullptr, 2, false, 1},
        {"standard", "iPhone5 iPhone6,1", 2, true, 2},
        {"high", "iPhone6", 2, false, 1},
        {"high", "iPhone6,2", 2, true, 2},
        {"high", nullptr, 3, true, 3},
        {"High", nullptr, 2, false, 1},
        // On a screen of scale 1 the list does not count.
        {"standard", "iPhone6", 1, false, 1},
        {"high", "iPhone6", 1, true, 1},
    };
    for (const Case& c : cases) {
        std::string entries =
            std::string("<key>CTRequestedDisplayResolution</key><string>") + c.displayMode + "</string>";
        if (c.excluded != nullptr)
            entries += std::string("<key>CTDisplayResolutionExcludedDevices</key><string>") + c.excluded +
                       "</string>";
        writeInfoPlist(entries);
        device.screenScale = c.screenScale;
        EXPECT_EQ(CTUtilities::isHighResSupported(), c.highResolution)
            << c.displayMode << " " << c.screenScale;
        EXPECT_EQ(CTUtilities::scale(), c.scale) << c.displayMode << " " << c.screenScale;
    }
}

TEST_F(CTUtilitiesTest, AScaleOneScreenNeverReadsTheExcludedDevices) {
    writeInfoPlist("<key>CTDisplayResolutionExcludedDevices</key><string>iPhone</string>");
    device.screenScale = 1;
    EXPECT_EQ(CTUtilities::scale(), 1.0f);
    EXPECT_EQ(ioskit::Bundle::main().infoDictionaryLookups("CTDisplayResolutionExcludedDevices"), 0);
}

TEST_F(CTUtilitiesTest, TheScaleIsDecidedOnce) {
    writeInfoPlist("<key>CTRequestedDisplayResolution</key><string>high</string>");
    EXPECT_EQ(CTUtilities::scale(), 2.0f);
    device.screenScale = 3;
    device.machine = "iPod5,1";
    EXPECT_EQ(CTUtilities::scale(), 2.0f);
    EXPECT_TRUE(CTUtilities::isHighResSupported());
}

TEST(CTUtilitiesNamesTest, OrientationsAndConsoleMessagesHaveNames) {
    EXPECT_STREQ(CTUtilities::stringForDeviceOrientation(0), "UIDeviceOrientationUnknown");
    EXPECT_STREQ(CTUtilities::stringForDeviceOrientation(3), "UIDeviceOrientationLandscapeLeft");
    EXPECT_STREQ(CTUtilities::stringForDeviceOrientation(6), "UIDeviceOrientationFaceDown");
    EXPECT_STREQ(CTUtilities::stringForDeviceOrientation(7), "UIDeviceOrientation<?>");
    EXPECT_STREQ(CTUtilities::stringForDeviceOrientation(-1), "UIDeviceOrientation<?>");
    EXPECT_STREQ(CTUtilities::stringForInterfaceOrientation(1), "UIInterfaceOrientationPortrait");
    EXPECT_STREQ(CTUtilities::stringForInterfaceOrientation(3), "UIInterfaceOrientationLandscapeRight");
    EXPECT_STREQ(CTUtilities::stringForInterfaceOrientation(4), "UIInterfaceOrientationLandscapeLeft");
    EXPECT_STREQ(CTUtilities::stringForInterfaceOrientation(0), "UIInterfaceOrientation<?>");
    EXPECT_STREQ(CTUtilities::stringForInterfaceOrientation(5), "UIInterfaceOrientation<?>");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(1), "IDS_CONSOLE_CASE");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(13), "IDS_CONSOLE_WARN_400");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(78), "IDS_CONSOLE_META_POLICY_DEFAULT");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(79), "IDS_<?>");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(80), "IDS_CONSOLE_POLICY_FILE_SOCK_TIMEOUT");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(101), "IDS_CONSOLE_USER_ACTION_REQUIRED");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(0), "IDS_<?>");
    EXPECT_STREQ(CTUtilities::stringForLocalizedId(102), "IDS_<?>");
}

TEST_F(CTUtilitiesTest, BatteryReadingsComeFromTheFirstPowerSource) {
    EXPECT_TRUE(CTUtilities::establishIOKitConnection());
    EXPECT_EQ(CTUtilities::currentCapacity(), 0.0f);
    EXPECT_EQ(CTUtilities::maxCapacity(), 0.0f);
    ioskit::PropertyListValue battery = ioskit::PropertyListValue::dictionary();
    battery.set("Current Capacity", ioskit::PropertyListValue::integer(80));
    battery.set("Max Capacity", ioskit::PropertyListValue::real(100));
    battery.set("Name", ioskit::PropertyListValue::string("InternalBattery-0"));
    ioskit::PropertyListValue other = ioskit::PropertyListValue::dictionary();
    other.set("Current Capacity", ioskit::PropertyListValue::integer(5));
    device.powerSources = {battery, other};
    EXPECT_EQ(CTUtilities::currentCapacity(), 80.0f);
    EXPECT_EQ(CTUtilities::maxCapacity(), 100.0f);
    EXPECT_EQ(CTUtilities::powerSourceGet("Name"), 0.0f);
    EXPECT_EQ(CTUtilities::powerSourceGet("Is Charging"), 0.0f);
}

TEST_F(CTUtilitiesTest, ARotationIsAnnouncedThenStoredOnTheRunLoop) {
    ioskit::VirtualClock clock{1'000'000};
    clock.setSleepsAdvanceTime(true);
    ioskit::Clock* previous = ioskit::installClock(&clock);
    std::vector<std::pair<std::string, int>> posts;
    ioskit::NotificationCenter& center = ioskit::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name) {
        return center.addObserver(name, [&posts, name](const void* object) {
            EXPECT_EQ(object, CTUtilities::notificationObject());
            posts.emplace_back(name, CTUtilities::orientation());
        });
    };
    const uint64_t will = observe("CTUtilitiesInterfaceWillRotateNotification");
    const uint64_t did = observe("CTUtilitiesInterfaceDidRotateNotification");

    EXPECT_EQ(CTUtilities::orientation(), 1);
    CTUtilities::interfaceWillRotateToOrientation(1);
    EXPECT_TRUE(posts.empty()) << "the stored orientation posts nothing";
    CTUtilities::interfaceWillRotateToOrientation(3);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(CTUtilities::orientationIsLandscape());
    ioskit::mainRunLoop().runForMilliseconds(1);
    EXPECT_EQ(posts,
              (std::vector<std::pair<std::string, int>>{{"CTUtilitiesInterfaceWillRotateNotification", 1},
                                                        {"CTUtilitiesInterfaceDidRotateNotification", 3}}));
    EXPECT_TRUE(CTUtilities::orientationIsLandscape());

    center.removeObserver(will);
    center.removeObserver(did);
    ioskit::installClock(previous);
}

}  // namespace
