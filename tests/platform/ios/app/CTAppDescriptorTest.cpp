#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AppBundleFixture.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ioskit/Bundle.h"

namespace {

class CTAppDescriptorTest : public AppBundleFixture {
protected:
    static CTAppDescriptor& active() { return CTAppDescriptor::activeDescriptor(); }
    static int lookupsOf(const char* key) { return ioskit::Bundle::main().infoDictionaryLookups(key); }
};

TEST_F(CTAppDescriptorTest, ABundleWithoutItsKeysGivesTheDefaults) {
    writeInfoPlist("<key>CFBundleName</key><string>Tiles</string>");
    CTAppDescriptor& descriptor = active();
    EXPECT_EQ(descriptor.initialWindowContent(), "TestApp.app/TestApp.swf");
    EXPECT_EQ(descriptor.initialWindowTitle(), "TestApp");
    EXPECT_EQ(descriptor.version(), "1.0");
    EXPECT_EQ(descriptor.namespaceURI(), "http://ns.korva.com/qor/application/2.7");
    EXPECT_EQ(descriptorNamespaceVersion(descriptor.namespaceURI()), 13);
    EXPECT_EQ(descriptor.appID(), "com.korva.qor.TestApp");
    EXPECT_EQ(descriptor.renderMode(), "auto");
    EXPECT_EQ(descriptor.softKeyboardBehavior(), "pan");
    EXPECT_EQ(descriptor.displayMode(), "standard");
    EXPECT_EQ(descriptor.maxSWFMajorVersion(), 23);
    EXPECT_EQ(descriptor.incomingDebugPort(), -1);
    EXPECT_TRUE(descriptor.wantsFullScreen());
    EXPECT_EQ(descriptor.extensions(), nullptr);
    EXPECT_EQ(descriptor.debugHost(), nullptr);
    EXPECT_EQ(descriptor.forceRenderModeCPUDevices(), nullptr);
    EXPECT_EQ(descriptor.displayModeExcludedDevices(), nullptr);
    EXPECT_FALSE(descriptor.autoOrients());
    EXPECT_FALSE(descriptor.wantsLandscape());
    EXPECT_FALSE(descriptor.wantsPortrait());
    EXPECT_FALSE(descriptor.hasDefaultOrientation());
    EXPECT_FALSE(descriptor.resolveURLAgainstRootSWF());
    EXPECT_FALSE(descriptor.wantsTextureUploadTracking());
    EXPECT_FALSE(descriptor.isPadDevice());
    EXPECT_FALSE(descriptor.debugMode());
    EXPECT_FALSE(descriptor.enablePingback());
    EXPECT_FALSE(descriptor.exitsOnSuspend());
    EXPECT_FALSE(descriptor.initialWindowVisible());
    EXPECT_TRUE(descriptor.args().empty());
    EXPECT_FALSE(descriptor.urlToOpen().has_value());
    EXPECT_FALSE(descriptor.notificationPayload().has_value());
}

TEST_F(CTAppDescriptorTest, TheDefaultContentIsNamedAfterTheExecutable) {
    writeInfoPlist("<key>CFBundleExecutable</key><string>Runner</string>");
    EXPECT_EQ(active().initialWindowContent(), "TestApp.app/Runner.swf");
    EXPECT_EQ(CTAppDescriptor::defaultDescriptor().initialWindowContent(), "TestApp.app/Runner.swf");
}

TEST_F(CTAppDescriptorTest, TheBundlesValuesWin) {
    writeInfoPlist(
        "<key>CTInitialWindowContent</key><string>Game.swf</string>"
        "<key>CTInitialWindowTitle</key><string>Tiles</string>"
        "<key>CFBundleShortVersionString</key><string>2.1.0</string>"
        "<key>CTNamespaceURI</key><string>http://ns.korva.com/qor/application/3.4</string>"
        "<key>CFBundleIdentifier</key><string>com.example.tiles</string>"
        "<key>renderMode</key><string>gpu</string>"
        "<key>CTSoftKeyboardBehavior</key><string>none</string>"
        "<key>DebugHost</key><string>10.0.0.2</string>"
        "<key>CTRequestedDisplayResolution</key><string>high</string>"
        "<key>CTDisplayResolutionExcludedDevices</key><string>iPad2</string>"
        "<key>incomingDebugPort</key><integer>7936</integer>"
        "<key>CTMaxSWFMajorVersion</key><string>25</string>"
        "<key>CTAutoOrients</key><true/>"
        "<key>CTAspectRatio</key><string>portrait</string>"
        "<key>UIInterfaceOrientation</key><string>UIInterfaceOrientationPortrait</string>"
        "<key>UIStatusBarHidden</key><false/>"
        "<key>CTResolveURLAgainstRootSWF</key><string>YES</string>"
        "<key>CTTextureUploadTracking</key><integer>1</integer>"
        "<key>DebugMode</key><true/>"
        "<key>EnablePingback</key><true/>"
        "<key>UIApplicationExitsOnSuspend</key><true/>"
        "<key>Extensions</key><array><string>com.lanternplay.extensions.AdNet</string><integer>4</integer>"
        "<string>com.lanternplay.extensions.RatePrompt</string></array>");
    CTAppDescriptor& descriptor = active();
    EXPECT_EQ(descriptor.initialWindowContent(), "Game.swf");
    EXPECT_EQ(descriptor.initialWindowTitle(), "Tiles");
    EXPECT_EQ(descriptor.version(), "2.1.0");
    EXPECT_EQ(descriptorNamespaceVersion(descriptor.namespaceURI()), 23);
    EXPECT_EQ(descriptor.appID(), "com.example.tiles");
    EXPECT_EQ(descriptor.renderMode(), "gpu");
    EXPECT_EQ(descriptor.softKeyboardBehavior(), "none");
    ASSERT_NE(descriptor.debugHost(), nullptr);
    EXPECT_EQ(*descriptor.debugHost(), "10.0.0.2");
    EXPECT_EQ(descriptor.displayMode(), "high");
    ASSERT_NE(descriptor.displayModeExcludedDevices(), nullptr);
    EXPECT_EQ(*descriptor.displayModeExcludedDevices(), "iPad2");
    EXPECT_EQ(descriptor.incomingDebugPort(), 7936);
    EXPECT_EQ(descriptor.maxSWFMajorVersion(), 25);
    EXPECT_TRUE(descriptor.autoOrients());
    EXPECT_TRUE(descriptor.wantsPortrait());
    EXPECT_FALSE(descriptor.wantsLandscape());
    EXPECT_TRUE(descriptor.hasDefaultOrientation());
    EXPECT_FALSE(descriptor.wantsFullScreen());
    EXPECT_TRUE(descriptor.resolveURLAgainstRootSWF());
    EXPECT_TRUE(descriptor.wantsTextureUploadTracking());
    EXPECT_TRUE(descriptor.debugMode());
    EXPECT_TRUE(descriptor.enablePingback());
    EXPECT_TRUE(descriptor.exitsOnSuspend());
    ASSERT_NE(descriptor.extensions(), nullptr);
    EXPECT_EQ(*descriptor.extensions(), (std::vector<std::string>{"com.lanternplay.extensions.AdNet",
                                                                  "com.lanternplay.extensions.RatePrompt"}));
}

TEST_F(CTAppDescriptorTest, AValueOfTheWrongTypeCountsAsAbsent) {
    writeInfoPlist(
        "<key>CFBundleShortVersionString</key><real>2.5</real>"
        "<key>CTMaxSWFMajorVersion</key><dict/>"
        "<key>UIStatusBarHidden</key><array/>"
        "<key>CTAspectRatio</key><true/>"
        "<key>Extensions</key><string>com.lanternplay.extensions.AdNet</string>");
    CTAppDescriptor& descriptor = active();
    EXPECT_EQ(descriptor.version(), "1.0");
    EXPECT_EQ(descriptor.maxSWFMajorVersion(), 23);
    EXPECT_TRUE(descriptor.wantsFullScreen());
    EXPECT_FALSE(descriptor.wantsLandscape());
    EXPECT_EQ(descriptor.extensions(), nullptr);
}

TEST_F(CTAppDescriptorTest, AMalformedInfoPropertyListGivesTheDefaults) {
    writeBundleFile("Info.plist", "<plist><dict><key>renderMode</key><string>gpu</dict></plist>");
    ioskit::Bundle::setMainBundlePath(bundlePath);
    forgetDecisions();
    EXPECT_EQ(active().renderMode(), "auto");
    EXPECT_EQ(active().initialWindowTitle(), "TestApp");
}

TEST_F(CTAppDescriptorTest, ListedDevicesForceTheCpuByFamilyPrefixOrExactMachine) {
    struct Case {
        const char* renderMode;  // null: none in the bundle
        const char* devices;
        const char* machine;
        const char* expected;
    };
    const Case cases[] = {
        {"gpu", "iPad2 iPhone3,1", "iPad2,5", "cpu"},
        {"gpu", "iPad2 iPhone3,1", "iPhone3,3", "gpu"},
        {"gpu", "iPad2 iPhone3,1", "iPhone3,1", "cpu"},
        {"direct", "iPhone3,1", "iPhone3,10", "direct"},
        {"direct", "  iPhone4   iPod ", "iPod5,1", "cpu"},
        {nullptr, "iPhone6", "iPhone6,1", "cpu"},
        {"gpu", "", "iPhone6,1", "gpu"},
        {"gpu", "iPhone6,1,", "iPhone6,1", "gpu"},
    };
    for (const Case& c : cases) {
        std::string entries =
            std::string("<key>CTForceRenderModeCPUDevices</key><string>") + c.devices + "</string>";
        if (c.renderMode != nullptr)
            entries += std::string("<key>renderMode</key><string>") + c.renderMode + "</string>";
        writeInfoPlist(entries);
        device.machine = c.machine;
        EXPECT_EQ(active().renderMode(), c.expected) << c.devices << " on " << c.machine;
    }
}

TEST_F(CTAppDescriptorTest, TheCpuRenderModeNeverReadsTheDeviceList) {
    writeInfoPlist(
        "<key>renderMode</key><string>cpu</string>"
        "<key>CTForceRenderModeCPUDevices</key><string>iPhone</string>");
    EXPECT_EQ(active().renderMode(), "cpu");
    EXPECT_EQ(lookupsOf("CTForceRenderModeCPUDevices"), 0);
    writeInfoPlist(
        "<key>renderMode</key><string>gpu</string>"
        "<key>CTForceRenderModeCPUDevices</key><string>iPad</string>");
    EXPECT_EQ(active().renderMode(), "gpu");
    EXPECT_EQ(lookupsOf("CTForceRenderModeCPUDevices"), 1);
}

TEST_F(CTAppDescriptorTest, ValuesAreReadOnceAndKept) {
    writeInfoPlist(
        "<key>DebugMode</key><false/>"
        "<key>renderMode</key><string>gpu</string>"
        "<key>CTForceRenderModeCPUDevices</key><string>iPad2</string>");
    CTAppDescriptor& descriptor = active();
    EXPECT_FALSE(descriptor.debugMode());
    EXPECT_FALSE(descriptor.debugMode());
    EXPECT_EQ(lookupsOf("DebugMode"), 1);
    EXPECT_EQ(descriptor.renderMode(), "gpu");
    device.machine = "iPad2,1";
    EXPECT_EQ(descriptor.renderMode(), "gpu");
    EXPECT_FALSE(descriptor.isPadDevice());
    device.model = "iPad";
    EXPECT_FALSE(descriptor.isPadDevice());
    // Settings without a default are asked for again until the bundle has
    // one.
    EXPECT_EQ(descriptor.debugHost(), nullptr);
    EXPECT_EQ(descriptor.debugHost(), nullptr);
    EXPECT_EQ(lookupsOf("DebugHost"), 2);
}

TEST_F(CTAppDescriptorTest, TheAspectRatioIsMatchedExactly) {
    writeInfoPlist("<key>CTAspectRatio</key><string>Landscape</string>");
    EXPECT_FALSE(active().wantsLandscape());
    EXPECT_FALSE(active().wantsPortrait());
    writeInfoPlist("<key>CTAspectRatio</key><string>landscape</string>");
    EXPECT_TRUE(active().wantsLandscape());
    EXPECT_FALSE(active().wantsPortrait());
}

TEST_F(CTAppDescriptorTest, APadIsToldByItsModel) {
    device.model = "iPad";
    EXPECT_TRUE(active().isPadDevice());
}

TEST_F(CTAppDescriptorTest, LaunchValuesAreKeptAsGiven) {
    CTAppDescriptor& descriptor = active();
    descriptor.setArgs({"prog", "a", "--", "b"});
    descriptor.setUrlToOpen("tiles://open?level=2");
    descriptor.setSourceApp("com.example.mail");
    descriptor.setAnnotation("<string>note</string>");
    ioskit::PropertyListValue payload = ioskit::PropertyListValue::dictionary();
    payload.set("badge", ioskit::PropertyListValue::integer(3));
    descriptor.setNotificationPayload(payload);
    EXPECT_EQ(descriptor.args(), (std::vector<std::string>{"prog", "a", "--", "b"}));
    EXPECT_EQ(descriptor.urlToOpen(), "tiles://open?level=2");
    EXPECT_EQ(descriptor.sourceApp(), "com.example.mail");
    EXPECT_EQ(descriptor.annotation(), "<string>note</string>");
    EXPECT_EQ(descriptor.notificationPayload()->find("badge")->integerValue(), 3);
    descriptor.setUrlToOpen(std::nullopt);
    EXPECT_FALSE(descriptor.urlToOpen().has_value());
}

TEST_F(CTAppDescriptorTest, ThreadsShareOneActiveDescriptorAndItsLaunchValues) {
    CTAppDescriptor* seen[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; i++) {
        threads.emplace_back([i, &seen] {
            seen[i] = &CTAppDescriptor::activeDescriptor();
            for (int round = 0; round < 100; round++) {
                seen[i]->setUrlToOpen("tiles://" + std::to_string(i));
                ASSERT_TRUE(seen[i]->urlToOpen().has_value());
                seen[i]->setArgs({std::to_string(round)});
                ASSERT_EQ(seen[i]->args().size(), 1u);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (CTAppDescriptor* descriptor : seen)
        EXPECT_EQ(descriptor, &active());
}

TEST(DescriptorNamespacesTest, KnownNamespacesGiveTheirCodes) {
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/qor/application/3.4"), 23);
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/qor/application/1.0"), 1);
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/qor/application/1.5.3"), 6);
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/qor/application/4.0"), 35);
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/QOR/application/3.4"), 1);
    EXPECT_EQ(descriptorNamespaceVersion("http://ns.korva.com/qor/application/3.4 "), 1);
    EXPECT_EQ(descriptorNamespaceVersion(""), 1);
}

}  // namespace
